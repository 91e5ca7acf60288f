#pragma once

#include "setup/SetupJob.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThread;
class QStackedWidget;
class TQorEditEh;

namespace setup {

/// The setup's one window: the start page (target folder, what it holds, the terms of use)
/// and the progress page of the chosen operation, with "Установить" (later "Готово") and
/// "Отмена". The long work (the database server made sure of once the window is shown, the
/// installation or update) runs on a worker thread: the window keeps answering, its lines
/// come into the list as they are told, and its buttons are refused until the work ends,
/// except "Отмена" while the work waits and allows a cancel (TSetupJob::OnCancellable).
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    /// `setupDir`: the distribution folder with setup.ini. `prepare` may adjust the job
    /// before the window reads its configuration (tests put their own machine and folders).
    explicit TMainForm(
        const QString& setupDir, const std::function<void(TSetupJob&)>& prepare = {});

    ~TMainForm() override;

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

    /// True while work runs on the worker thread.
    bool Busy() const { return m_worker != nullptr; }
    /// The error dialog over this window, from the window's thread or the worker's (which
    /// waits for the answer).
    void ShowError(const QString& message);

public slots:
    void ePathChange();
    void ePathEditButtons0Click();
    void cLicenseClick();
    void bNextClick();
    void bCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void AddLine(const QString& line);
    /// Runs `work` on the worker thread with the buttons refused; `done` gets its result in
    /// the window's thread.
    void RunInBackground(std::function<bool()> work, std::function<void(bool)> done);

    QThread* m_worker = nullptr;
    bool m_serverChecked = false;
};

} // namespace setup
