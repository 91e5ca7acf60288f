/*
 * Wraps a modal progress dialog with no cancel button for a file copy; Callback maps the copy's
 * done and total bytes onto the dialog's 0–1000 scale.
 */
#include "ZZ_CopyProgress.h"

#include <QProgressDialog>

TZZ_CopyProgress::TZZ_CopyProgress(QWidget* over, const QString& text)
    : m_dialog(new QProgressDialog(text, QString(), 0, 1000, over))
{
    m_dialog->setObjectName(QStringLiteral("CopyProgress"));
    m_dialog->setWindowTitle(QStringLiteral(" "));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumDuration(700);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

TZZ_CopyProgress::~TZZ_CopyProgress()
{
    delete m_dialog.data();
}

TCopyProgress TZZ_CopyProgress::Callback()
{
    // The captured QPointer turns null once the dialog is deleted, so a late call does nothing.
    return [dialog = m_dialog](qint64 done, qint64 total) {
        // A zero total is skipped, which avoids dividing by zero; for example, 3 of 12 bytes sets
        // 250.
        if (dialog && total > 0)
            dialog->setValue(int(done * 1000 / total));
    };
}
