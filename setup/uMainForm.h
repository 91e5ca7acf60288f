#pragma once

#include "setup/SetupJob.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TQorEditEh;

namespace setup {

/// The setup's one window: the start page (target folder, what it holds, the terms of use)
/// and the progress page of the chosen operation, with "Установить" (later "Готово") and
/// "Отмена".
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    /// `setupDir`: the distribution folder with setup.ini. `prepare` may adjust the job
    /// before the window reads its configuration (tests put their own machine and folders).
    explicit TMainForm(
        const QString& setupDir, const std::function<void(TSetupJob&)>& prepare = {});

    TSetupJob Job;
    bool Loading = false;

    QStackedWidget* pcWizard;
    QWidget* tsStart;
    QWidget* tsFinishUpd;
    QLabel* Label2;
    TQorEditEh* ePath;
    QLabel* lExistingDBVersion;
    QLabel* lLicence;
    QLabel* lLicense;
    QCheckBox* cLicense;
    QPlainTextEdit* mProgress;
    QPushButton* bNext;
    QPushButton* bCancel;

public slots:
    void ePathChange();
    void ePathEditButtons0Click();
    void cLicenseClick();
    void bNextClick();
    void bCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void AddLine(const QString& line);
};

} // namespace setup
