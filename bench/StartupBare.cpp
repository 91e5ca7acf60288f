// The baseline of the start-up benchmark: the least a program must do to be where river is
// when its window takes keys: attach through the Firebird API, read the requisites row of
// S_OFFIC, and say so through QOR_READY_FD. No Qt, no layer of ours.
//   startup_bare HOST:PATH PASSWORD

#include <cstdio>
#include <cstdlib>
#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_bare HOST:PATH PASSWORD\n");
        return 2;
    }
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    try {
        IXpbBuilder* dpb
            = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_password, argv[2]);
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1251");
        IProvider* provider = master->getDispatcher();
        IAttachment* att = provider->attachDatabase(
            &st, argv[1], dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        ITransaction* tra = att->startTransaction(&st, 0, nullptr);
        IResultSet* rs = att->openCursor(&st, tra, 0, "select PROGR, VER from S_OFFIC", 3, nullptr,
            nullptr, nullptr, nullptr, 0);
        IMessageMetadata* meta = rs->getMetadata(&st);
        std::vector<unsigned char> row(meta->getMessageLength(&st));
        if (rs->fetchNext(&st, row.data()) != IStatus::RESULT_OK) {
            std::fprintf(stderr, "startup_bare: S_OFFIC has no row\n");
            return 1;
        }
        meta->release();
        rs->close(&st);
        if (const char* fd = std::getenv("QOR_READY_FD")) {
            const char byte = 1;
            if (::write(std::atoi(fd), &byte, 1) != 1)
                return 1;
        }
        tra->commit(&st);
        att->detach(&st);
        provider->release();
    } catch (const FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "startup_bare: %s\n", text);
        return 1;
    }
    st.dispose();
    return 0;
}
