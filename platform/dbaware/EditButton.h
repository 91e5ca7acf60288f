#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

class QAction;
class QLineEdit;

namespace qor::dbaware {

/// A small button inside an editor, at its right end (the editor's drop-down button or one of
/// its extra buttons). It is pressed by a mouse click or by its shortcut while the editor has
/// the focus; either way `clicked` is emitted, unless the button is hidden or disabled.
/// Owned by its editor.
class EditButton : public QObject
{
    Q_OBJECT
public:
    /// What the button shows: a small down-pointing triangle, three dots, a minus sign.
    enum Kind { DropDown, Ellipsis, Minus };

    EditButton(QLineEdit* editor, Kind kind);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    /// A key that presses the button while the editor has the focus; empty for none.
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence& shortcut) { m_shortcut = shortcut; }
    /// The tooltip.
    QString hint() const;
    void setHint(const QString& hint);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isVisible() const;
    void setVisible(bool visible);

    /// Presses the button: emits clicked() when it is visible and enabled. Returns whether it did.
    bool click();
    /// The action that stands for the button inside the line edit (for tests and styling).
    QAction* action() const { return m_action; }

signals:
    void clicked();

private:
    Kind m_kind;
    QKeySequence m_shortcut;
    QAction* m_action;
};

} // namespace qor::dbaware
