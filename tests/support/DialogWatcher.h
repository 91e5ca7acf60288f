#pragma once

#include "qorlib/uQorDlgForm.h"
#include "support/Keyboard.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace qor::test {

/// While it lives, answers every program dialog that comes up modally: it reads the shown
/// texts from the window's labels and presses a key in it (Esc unless told otherwise).
class DialogWatcher : public QObject
{
public:
    explicit DialogWatcher(Qt::Key key = Qt::Key_Escape)
        : DialogWatcher(QList<Qt::Key> { key })
    { }
    /// Types these keys in turn into each dialog.
    explicit DialogWatcher(const QList<Qt::Key>& keys)
        : m_keys(keys)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dlg = qobject_cast<TQorDlgForm*>(QApplication::activeModalWidget());
            // Keys typed before the dialog has the keyboard are lost on a busy machine: it is
            // answered once it is the active window, and again while the keys left it open.
            if (!dlg || QApplication::activeWindow() != dlg)
                return;
            if (dlg != m_last) {
                m_last = dlg;
                messages << dlg->lText2->text();
                captions << dlg->windowTitle();
                lines << QStringList { dlg->lText1->text(), dlg->lText2->text(),
                    dlg->lText3->text() };
                whole << ShowsWhole(dlg);
            }
            const QPointer<TQorDlgForm> alive(dlg);
            // Through the window system, as a real keyboard types, when the dialog has a window.
            for (Qt::Key k : m_keys) {
                if (!alive || !alive->isVisible())
                    break;
                if (QWindow* w = alive->windowHandle())
                    QTest::keyClick(w, k);
                else
                    QTest::keyClick(alive.data(), k);
            }
        });
        m_timer.start(10);
    }
    QStringList messages;
    QStringList captions;
    QList<QStringList> lines;
    /// Per dialog: every line of text stood whole in the window, none cut at the bottom.
    QList<bool> whole;

private:
    static bool ShowsWhole(const TQorDlgForm* dlg)
    {
        for (const QLabel* line : { dlg->lText1, dlg->lText2, dlg->lText3 }) {
            if (line->text().isEmpty())
                continue;
            const QRect inWindow(line->mapTo(dlg, QPoint(0, 0)), line->size());
            if (line->height() < line->heightForWidth(line->width())
                || !line->parentWidget()->rect().contains(line->geometry())
                || inWindow.bottom() >= dlg->pEnd->geometry().top())
                return false;
        }
        return true;
    }

    QList<Qt::Key> m_keys;
    QTimer m_timer;
    QPointer<TQorDlgForm> m_last;
};

/// Esc on an entry form, with Yes to the question a changed form asks before it leaves without
/// saving: the form closes either way. Not for a test that has a watcher of its own running.
inline void LeaveWithoutSaving()
{
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    Press(Qt::Key_Escape);
}

} // namespace qor::test
