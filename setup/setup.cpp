// The setup program: installs river from this distribution folder, or updates an installed one.

#include "os/ProcessControl.h"
#include "qorlib/uQorSetupDlgForm.h"
#include "service/qorFileUtils.h"
#include "setup/uMainForm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("setup"));
    // The Firebird client takes SIGTERM and SIGINT at its first attach, which may come at any
    // folder check or script: ours are given back after each, so that both end setup cleanly.
    setup::TMainForm form(QCoreApplication::applicationDirPath(),
        [](TSetupJob& job) { job.AfterAttach = [] { qor::os::ExitOnStopSignals(); }; });
    SetSetupMainWindow(&form);
    SetFileErrorReporter([&form](const QString& message) { form.ShowError(message); });
    qor::os::ExitOnStopSignals();
    form.show();
    qor::os::NotifyReadyWhen([&form] { return form.isVisible(); });
    return app.exec();
}
