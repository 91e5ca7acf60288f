// The program entry of river: the data module first; only when it is ready, the
// data-access module and the main window, then the message loop.

#include "QorErrors.h"
#include "qorlib/qorForms.h"
#include "refs/uS_OFFICBlank.h"
#include "service/uZZ_AboutBlank.h"
#include "service/uZZ_ProgrBlank.h"
#include "service/uZZ_WorkDateBlank.h"
#include "uDm.h"
#include "uMainForm.h"
#include "uQorDm.h"

#include <QMainWindow>
#include <functional>
#include <memory>

// A menu command that shows an entry form centred on the main window's panel.
template <class Form> std::function<void()> EntryForm(TMainForm& main)
{
    return [&main] {
        Form* form = nullptr;
        ShowFormAt(form, 0, main.Panel1, nullptr);
    };
}

int main(int argc, char** argv)
{
    TQorApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("river"));
    auto dm = std::make_unique<TQorDm>(QCoreApplication::applicationDirPath());
    if (!dm->Ready)
        return 1; // the error dialog was shown; no window of the program is created
    TDm data(dm->db);
    TMainForm mainForm;
    mainForm.OnOffic = EntryForm<TS_OFFICBlank>(mainForm);
    mainForm.OnProgr = EntryForm<TZZ_ProgrBlank>(mainForm);
    mainForm.OnAbout = EntryForm<TZZ_AboutBlank>(mainForm);
    mainForm.OnWorkDate = EntryForm<TZZ_WorkDateBlank>(mainForm);
    mainForm.show();
    QCoreApplication::processEvents();
    return app.exec();
}
