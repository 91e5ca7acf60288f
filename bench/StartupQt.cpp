// The bound of the start-up benchmark: Qt's own start and the bare attach, as closely as a
// program can have both: Qt's application object and an empty main window on screen while a
// thread attaches through the Firebird API and reads S_OFFIC, ready when both are done. No
// layer of ours.
//   startup_qt HOST:PATH PASSWORD

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <firebird/Interface.h>
#include <ibase.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> attached { 0 }; // 1 read, -1 failed

// Attaches, reads the requisites' row and stays attached, as the program would.
void attachAndRead(const char* database, const char* password)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    try {
        IXpbBuilder* dpb
            = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_password, password);
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1251");
        IAttachment* att = master->getDispatcher()->attachDatabase(
            &st, database, dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        ITransaction* tra = att->startTransaction(&st, 0, nullptr);
        IResultSet* rs = att->openCursor(&st, tra, 0, "select PROGR, VER from S_OFFIC", 3, nullptr,
            nullptr, nullptr, nullptr, 0);
        IMessageMetadata* meta = rs->getMetadata(&st);
        std::vector<unsigned char> row(meta->getMessageLength(&st));
        const bool read = rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK;
        meta->release();
        rs->close(&st);
        tra->commit(&st);
        attached = read ? 1 : -1;
    } catch (const FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "startup_qt: %s\n", text);
        attached = -1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_qt HOST:PATH PASSWORD\n");
        return 2;
    }
    std::thread attach(attachAndRead, argv[1], argv[2]);
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    const char* fd = std::getenv("QOR_READY_FD");
    QTimer check;
    check.setInterval(0);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (attached == 0 || !window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        check.stop();
        if (attached < 0) {
            app.exit(1);
            return;
        }
        const char byte = 1;
        if (fd && ::write(std::atoi(fd), &byte, 1) != 1) {
            app.exit(1);
            return;
        }
        app.quit();
    });
    check.start();
    const int rc = app.exec();
    attach.join();
    return rc;
}
