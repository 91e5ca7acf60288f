// The setup program: installs river from this distribution folder, or updates an installed one.
// With "--batch FOLDER" it does so without a window or a display, for a package's installation
// steps: the SYSDBA password comes from ISC_PASSWORD (the Firebird tools' own variable) when it
// is set, the progress lines go to the standard output, and the exit code tells the result.

#include "os/ProcessControl.h"
#include "qorlib/uQorSetupDlgForm.h"
#include "service/qorFileUtils.h"
#include "setup/uMainForm.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

int RunBatch(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("setup"));
    TSetupJob job;
    job.SetupDir = QCoreApplication::applicationDirPath();
    if (!job.ReadSetupIni()) {
        std::fprintf(stderr, "setup: cannot read %s/setup.ini\n", qPrintable(job.SetupDir));
        return 1;
    }
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        job.Password = qEnvironmentVariable("ISC_PASSWORD");
    // The machine-wide installation is started from the package's menu entry.
    job.MakeLinks = false;
    job.OnLine = [](const QString& line) {
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    SetFileErrorReporter(
        [](const QString& message) { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); });
    return job.InstallOrUpdate(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--batch") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: setup --batch FOLDER\n");
            return 2;
        }
        return RunBatch(argc, argv);
    }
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
