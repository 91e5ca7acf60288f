#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace qor::report {

class TemplateHighlighter;

/// The template designer: the source of a template file with syntax colouring, a check
/// that reports the first fault with its line, and save.
class TemplateEditor : public QDialog
{
    Q_OBJECT
public:
    /// `check` prepares a report from the given template text and throws ReportError for its
    /// first fault (the caller decides what "prepare" means: at least readTemplate); an empty
    /// one reads the template. A file that does not exist opens an empty editor; saving
    /// creates it.
    TemplateEditor(const QString& path, std::function<void(const QByteArray&)> check,
        QWidget* parent = nullptr);

    QString path() const { return m_path; }
    /// The template as it stands in the editor, in UTF-8 with the file's line ends: the
    /// bytes that save() writes.
    QByteArray text() const;
    /// Changed since loaded or last saved.
    bool isModified() const;
    /// Writes the file atomically; on failure tells the user and returns false.
    bool save();
    /// Runs the check on the editor's text and shows its outcome in the status line; on a
    /// fault with a line, puts the cursor at the start of that line.
    bool check();
    QString statusText() const;
    QPlainTextEdit* editor() const { return m_editor; }
    TemplateHighlighter* highlighter() const { return m_highlighter; }

public slots:
    /// Closing (Esc, "Закрыть", the window's frame): asks first when there are unsaved
    /// changes, and stays open on Cancel or a failed save.
    void reject() override;

private:
    void load();
    void showStatus(const QString& text, bool fault);
    void tell(const QString& message);

    QString m_path;
    std::function<void(const QByteArray&)> m_check;
    bool m_crlf = false; ///< the file's lines end in CR LF, and are written back so
    QPlainTextEdit* m_editor = nullptr;
    TemplateHighlighter* m_highlighter = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace qor::report
