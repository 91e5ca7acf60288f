#pragma once

#include "qorlib/uQorDlgForm.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace qor::test {

/// While it lives, answers every program dialog that comes up modally: it reads the shown
/// texts from the window's labels and presses a key in it (Esc unless told otherwise).
class DialogWatcher : public QObject
{
public:
    explicit DialogWatcher(Qt::Key key = Qt::Key_Escape)
        : m_key(key)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dlg = qobject_cast<TQorDlgForm*>(QApplication::activeModalWidget());
            if (!dlg || dlg == m_last)
                return;
            m_last = dlg;
            messages << dlg->lText2->text();
            captions << dlg->windowTitle();
            QTest::keyClick(dlg, m_key);
        });
        m_timer.start(10);
    }
    QStringList messages;
    QStringList captions;

private:
    Qt::Key m_key;
    QTimer m_timer;
    QPointer<TQorDlgForm> m_last;
};

} // namespace qor::test
