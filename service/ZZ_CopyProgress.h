#pragma once

#include "service/qorFileUtils.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

/// The progress of a long file copy, shown over `over` with `text`: the window appears only
/// when the copy lasts, and goes when this object does. It has no cancel button: a copy
/// under the database's backup lock is not left half-way by the user.
class TZZ_CopyProgress
{
public:
    TZZ_CopyProgress(QWidget* over, const QString& text);
    ~TZZ_CopyProgress();
    TZZ_CopyProgress(const TZZ_CopyProgress&) = delete;
    TZZ_CopyProgress& operator=(const TZZ_CopyProgress&) = delete;

    /// The callback to hand to the copy.
    TCopyProgress Callback();

private:
    QPointer<QProgressDialog> m_dialog;
};
