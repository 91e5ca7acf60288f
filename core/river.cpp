// The program entry of river: the data module first; only when it is ready, the
// data-access module and the main window, then the message loop.

#include "QorErrors.h"
#include "uDm.h"
#include "uQorDm.h"

#include <QMainWindow>
#include <memory>

int main(int argc, char** argv)
{
    TQorApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("river"));
    auto dm = std::make_unique<TQorDm>(QCoreApplication::applicationDirPath());
    if (!dm->Ready)
        return 1; // the error dialog was shown; no window of the program is created
    TDm data(dm->db);
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(TQorDm::AppTitle());
    mainWindow.resize(800, 600);
    mainWindow.show();
    QCoreApplication::processEvents();
    return app.exec();
}
