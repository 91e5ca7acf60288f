/*
 * A dialog for editing a template file as plain text with syntax colouring. The constructor builds
 * the toolbar, the editor and the status line, then loads the file. text() turns the editor's
 * contents back into the file's bytes, and both check() and save() use it, so the check runs on
 * exactly what would be written. showStatus() reports each outcome in the status line, and tell()
 * adds a modal warning when loading or saving fails. reject() stands between every close path and
 * unsaved changes.
 */
#include "TemplateEditor.h"

#include "ReportError.h"
#include "Template.h"
#include "TemplateHighlighter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>
#include <utility>

namespace qor::report {

TemplateEditor::TemplateEditor(
    const QString& path, std::function<void(const QByteArray&)> check, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("TemplateEditor"));
    setWindowTitle(QStringLiteral(" Редактор отчета — %1").arg(QFileInfo(path).fileName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // With no check given, the fallback only parses the template and discards the result. It names
    // the template by the file's complete base name, so "sales.rpt.xml" gives "sales.rpt" in
    // errors.
    if (!m_check) {
        const QString name = QFileInfo(path).completeBaseName();
        m_check = [name](const QByteArray& xml) { (void)readTemplate(xml, name); };
    }

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // check() and save() return a bool, which the toolbar ignores; the lambdas call them as plain
    // slots.
    QAction* checkAction
        = tools->addAction(QStringLiteral("Проверить"), this, [this] { this->check(); });
    checkAction->setShortcut(Qt::Key_F9);
    checkAction->setToolTip(QStringLiteral("Проверить шаблон (F9)"));
    QAction* saveAction
        = tools->addAction(QStringLiteral("Сохранить"), this, [this] { this->save(); });
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAction->setToolTip(QStringLiteral("Сохранить шаблон (Ctrl+S)"));
    // Close goes through the overridden reject(), so Esc and this button get the same
    // unsaved-changes prompt as the window frame.
    QAction* closeAction = tools->addAction(QStringLiteral("Закрыть"), this, &QDialog::reject);
    closeAction->setShortcut(Qt::Key_Escape);
    closeAction->setToolTip(QStringLiteral("Закрыть редактор (Esc)"));

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("source"));
    QFont font(QStringLiteral("Lucida Console"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    m_editor->setFont(font);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab is as wide as four spaces of the fixed-pitch font.
    m_editor->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    // The highlighter is created on the editor's document and colours it from then on.
    m_highlighter = new TemplateHighlighter(m_editor->document());

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(tools);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_status);
    resize(900, 640);

    // The flag is cleared after loading, so the loaded text counts as unchanged and a plain
    // open-then-close asks nothing.
    load();
    m_editor->document()->setModified(false);
    m_editor->setFocus();
}

void TemplateEditor::load()
{
    QFile file(m_path);
    // A missing file is not an error. The editor stays empty and m_crlf stays false, so the first
    // save writes LF line ends.
    if (!file.exists()) {
        showStatus(QStringLiteral("Новый шаблон: файл будет создан при сохранении."), false);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("Не удалось прочитать шаблон «%1»: %2")
                                    .arg(QDir::toNativeSeparators(m_path), file.errorString());
        showStatus(message, true);
        tell(message);
        return;
    }
    const QByteArray bytes = file.readAll();
    // A single CR LF anywhere marks the whole file. text() then writes every line end as CR LF, so
    // mixed line ends come back uniform.
    m_crlf = bytes.contains("\r\n");
    m_editor->setPlainText(QString::fromUtf8(bytes));
}

QByteArray TemplateEditor::text() const
{
    // Not toPlainText(): it turns no-break spaces (a number pattern may hold them) into
    // plain ones. Only the block breaks of the raw text become line ends.
    QString source = m_editor->document()->toRawText();
    // Raw text separates blocks with U+2029, and 0xfdd0 and 0xfdd1 are QTextDocument's frame
    // markers. Each of them becomes one '\n'.
    for (QChar& c : source) {
        if (c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1))
            c = u'\n';
    }
    // For example, "a\nb" becomes "a\r\nb" for a CR LF file.
    if (m_crlf)
        source.replace(u'\n', QStringLiteral("\r\n"));
    return source.toUtf8();
}

bool TemplateEditor::isModified() const
{
    return m_editor->document()->isModified();
}

bool TemplateEditor::save()
{
    const QByteArray bytes = text();
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
    // open, a short write or a failed commit therefore leaves the existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString message = QStringLiteral("Не удалось сохранить шаблон «%1»: %2")
                                    .arg(QDir::toNativeSeparators(m_path), file.errorString());
        showStatus(message, true);
        tell(message);
        return false;
    }
    // The modified flag is cleared only on success, so after a failed save reject() still prompts.
    m_editor->document()->setModified(false);
    showStatus(QStringLiteral("Шаблон сохранен."), false);
    return true;
}

bool TemplateEditor::check()
{
    try {
        m_check(text());
    } catch (const ReportError& e) {
        // An error with no line is shown as its full text, and the cursor stays where it is.
        if (e.line() <= 0) {
            showStatus(e.text(), true);
            return false;
        }
        showStatus(QStringLiteral("Строка %1: %2").arg(e.line()).arg(e.message()), true);
        QTextBlock block = m_editor->document()->findBlockByNumber(e.line() - 1);
        if (!block.isValid())
            block = m_editor->document()->lastBlock();
        QTextCursor cursor(block);
        m_editor->setTextCursor(cursor);
        m_editor->centerCursor();
        m_editor->setFocus();
        return false;
    } catch (const std::exception& e) {
        // The program's own functions and datasets fail with their own errors.
        showStatus(QString::fromUtf8(e.what()), true);
        return false;
    }
    showStatus(QStringLiteral("Ошибок нет."), false);
    return true;
}

QString TemplateEditor::statusText() const
{
    return m_status->text();
}

void TemplateEditor::reject()
{
    if (isModified()) {
        QMessageBox box(QMessageBox::Question, windowTitle(),
            QStringLiteral("Шаблон изменен. Сохранить изменения?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        // Russian names whether or not Qt's own translation is loaded; the letters work
        // as keys in the box.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Отмена"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        // Cancel, or Esc in the box (its escape button is Cancel), keeps the editor open with the
        // changes.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        // If the save fails, save() has already told the user, and the editor stays open. "No"
        // falls through and discards the changes.
        if (answer == QMessageBox::Yes && !save())
            return;
    }
    QDialog::reject();
}

void TemplateEditor::showStatus(const QString& text, bool fault)
{
    QPalette palette = this->palette();
    // The palette is taken fresh from the dialog on each call, so a non-fault message also clears
    // the red left by an earlier fault.
    if (fault)
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    m_status->setPalette(palette);
    m_status->setText(text);
}

void TemplateEditor::tell(const QString& message)
{
    // Load and save failures get this modal box as well as the status line, so they cannot go
    // unnoticed.
    QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    box.exec();
}

} // namespace qor::report
