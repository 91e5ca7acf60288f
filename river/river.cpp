// The program entry of river: the data module first; only when it is ready, the
// data-access module and the main window, then the message loop.

#include "cash/uKASSAFrame.h"
#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "os/ProcessControl.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorForms.h"
#include "refs/RefersCommand.h"
#include "refs/uS_OFFICBlank.h"
#include "reporting/ReportCommand.h"
#include "reporting/uPreviewForm.h"
#include "service/qorFileUtils.h"
#include "service/uZZ_AboutBlank.h"
#include "service/uZZ_ArchiveForm.h"
#include "service/uZZ_BackupForm.h"
#include "service/uZZ_ClearForm.h"
#include "service/uZZ_ProgrBlank.h"
#include "service/uZZ_WorkDateBlank.h"
#include "service/uZZ_YearEndForm.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QWindow>
#include <clocale>
#include <exception>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

// A menu command that shows an entry form centred on the main window's panel; the form is
// made with `args` (what it works with) in front of its parent.
template <class Form, class... Args> std::function<void()> EntryForm(TMainForm& main, Args&... args)
{
    return [&main, &args...] {
        Form* form = nullptr;
        ShowFormAt(form, 0, main.Panel1, nullptr, args...);
    };
}

// A menu command that shows a service list window modally over the main window; the form is
// made with `args` (what it works with) in front of the main window and its parent.
template <class Form, class... Args>
std::function<void()> ListWindow(TMainForm& main, Args&... args)
{
    return [&main, &args...] {
        auto* form = new Form(args..., main, &main);
        form->exec();
        delete form;
    };
}

int main(int argc, char** argv)
{
    // The attach and the database's checks take about as long as Qt's start of the main window:
    // they run meanwhile on a thread of their own, from before the application object, and the
    // window is built and wired before the data is there (the journal's frame only when the
    // journal is first shown). It is shown once the start succeeded, while the thread reads the
    // requisites, which nothing on screen shows. Nothing on this thread touches the connection
    // until the thread has ended, and no key is taken before.
    // The process's locale is set here, as the application object would set it, so that its
    // constructor does not change it under the thread.
    std::setlocale(LC_ALL, "");
    std::jthread fonts = qor::os::LoadFontsAhead();
    auto dm = std::make_unique<TQorDm>(qor::os::ProgramFolder(), TQorDm::TStart::Later);
    TDm data(dm->db);
    std::exception_ptr requisitesError;
    std::latch started(1);
    std::jthread start([&dm, &data, &requisitesError, &started] {
        dm->Start();
        started.count_down();
        if (!dm->Ready)
            return;
        try {
            data.qS_OFFIC.open();
        } catch (...) {
            requisitesError = std::current_exception();
        }
    });
    TQorApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("river"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!TQorApplication::LoadQtTranslations())
        qWarning("river: Qt's Russian translations (qtbase_ru.qm) are missing: the standard "
                 "dialogs speak English; scripts/bootstrap installs qt6-translations-l10n");
    fonts.join();
    TMainForm mainForm(dm.get(), nullptr);
    const TReportContext reports { *dm, data, mainForm.Panel1 };
    // Made when the journal is first shown; owned by the main window's panel from then on.
    mainForm.SetJournalFrameMaker([&data, &mainForm, &dm, &reports] {
        return new TKASSAFrame(
            data, mainForm, [&dm] { return dm->Folders(); },
            [&reports](const QString& code, TPrms* prms) {
                return ShowReportPreview(reports, code, prms);
            });
    });
    mainForm.OnRefsCommand = [&data](int code) { ShowReferenceBook(data, code); };
    mainForm.OnReportCommand = [&data, &dm, &mainForm](TPrms& prms, int /*code*/) {
        ShowReportForm(data, *dm, mainForm, prms);
    };
    mainForm.OnOffic = EntryForm<TS_OFFICBlank>(mainForm, data);
    mainForm.OnProgr = EntryForm<TZZ_ProgrBlank>(mainForm, dm->ProgramDir, dm->BufferDir);
    mainForm.OnAbout = EntryForm<TZZ_AboutBlank>(mainForm, data);
    mainForm.OnWorkDate = EntryForm<TZZ_WorkDateBlank>(mainForm, mainForm);
    mainForm.OnBackup = ListWindow<TZZ_BackupForm>(mainForm, *dm);
    mainForm.OnArchive = ListWindow<TZZ_ArchiveForm>(mainForm, *dm);
    mainForm.OnClear = ListWindow<TZZ_ClearForm>(mainForm, *dm, data);
    mainForm.OnYearEnd = [&reports, &mainForm] {
        TZZ_YearEndForm form(reports, mainForm, &mainForm);
        form.exec();
    };
    SetFileErrorReporter([](const QString& message) { ShowErrorDlg(message); });
    started.wait();
    QGuiApplication::restoreOverrideCursor();
    // After the first attach, which gave SIGTERM and SIGINT to the Firebird client: with
    // ours they end the program through its normal teardown, which closes the connection.
    qor::os::ExitOnStopSignals();
    dm->ShowStartResult();
    if (!dm->Ready)
        return 1; // no window of the program is shown
    mainForm.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    start.join();
    if (requisitesError)
        std::rethrow_exception(requisitesError);
    dm->SetDataModule(&data);
    // Ready for keys: the window is on screen and, once it has the keyboard, has put it on the
    // menu.
    qor::os::NotifyReadyWhen(
        [&mainForm] {
            return mainForm.windowHandle() && mainForm.windowHandle()->isExposed()
                && (!mainForm.isActiveWindow() || mainForm.MenuActive());
        },
        [&dm] { dm->FoldCashTotals(); });
    return app.exec();
}
