/*
 * Builds the setup window in code and drives TSetupJob from it. The job's callbacks run on a
 * worker thread, so each one is posted into the window's thread before it touches a widget. The
 * first show runs InstallFirebird on the worker. Only after that does each edit of the folder run
 * CheckFolder, with the Loading flag blocking checks until then. "Установить" runs InstallProgram
 * or UpdateProgram on the worker and then becomes "Готово", which closes the window. m_worker is
 * the state shared by all of this: while it is set, Busy() is true, the buttons are refused and
 * the window will not close.
 */
#include "uMainForm.h"

#include "qorlib/QorCtrls.h"
#include "qorlib/uQorSetupDlgForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QThread>

namespace setup {

TMainForm::TMainForm(const QString& setupDir, const std::function<void(TSetupJob&)>& prepare)
{
    setObjectName(QStringLiteral("MainForm"));
    setFixedSize(436, 223);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    setFont(f);

    pcWizard = new QStackedWidget(this);
    pcWizard->setGeometry(0, 0, 436, 184);
    tsStart = new QWidget;
    tsFinishUpd = new QWidget;
    pcWizard->addWidget(tsStart);
    pcWizard->addWidget(tsFinishUpd);

    Label2 = new QLabel(QStringLiteral("Каталог установки Программы"), tsStart);
    Label2->setGeometry(16, 12, 404, 16);
    ePath = new TQorEditEh(tsStart);
    ePath->setObjectName(QStringLiteral("ePath"));
    ePath->setGeometry(16, 32, 404, 21);
    Label2->setBuddy(ePath);
    qor::dbaware::EditButton* browse = ePath->addEditButton(qor::dbaware::EditButton::Ellipsis);
    browse->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(browse, &qor::dbaware::EditButton::clicked, this, &TMainForm::ePathEditButtons0Click);
    connect(ePath, &QLineEdit::textChanged, this, &TMainForm::ePathChange);
    lExistingDBVersion = new QLabel(tsStart);
    lExistingDBVersion->setObjectName(QStringLiteral("lExistingDBVersion"));
    lExistingDBVersion->setGeometry(16, 60, 404, 44);
    lExistingDBVersion->setAlignment(Qt::AlignCenter);
    lExistingDBVersion->setWordWrap(true);
    lLicence = new QLabel(tsStart);
    lLicence->setGeometry(16, 110, 404, 16);
    cLicense = new QCheckBox(QStringLiteral("Принимаю условия использования Программы"), tsStart);
    cLicense->setObjectName(QStringLiteral("cLicense"));
    cLicense->setGeometry(16, 132, 404, 20);
    lLicense = new QLabel(tsStart);
    lLicense->setGeometry(16, 156, 404, 16);
    connect(cLicense, &QCheckBox::toggled, this, &TMainForm::cLicenseClick);

    mProgress = new QPlainTextEdit(tsFinishUpd);
    mProgress->setObjectName(QStringLiteral("mProgress"));
    mProgress->setGeometry(8, 8, 420, 172);
    mProgress->setReadOnly(true);
    mProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    bNext = new QPushButton(QStringLiteral("Установить"), this);
    bNext->setObjectName(QStringLiteral("bNext"));
    bNext->setGeometry(264, 190, 75, 25);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(347, 190, 75, 25);
    for (QPushButton* b : { bNext, bCancel }) {
        b->setAutoDefault(true);
        b->installEventFilter(this);
    }
    connect(bNext, &QPushButton::clicked, this, &TMainForm::bNextClick);
    connect(bCancel, &QPushButton::clicked, this, &TMainForm::bCancelClick);
    setTabOrder(ePath, cLicense);
    setTabOrder(cLicense, bNext);
    setTabOrder(bNext, bCancel);

    Job.SetupDir = setupDir;
    // The job tells from the worker thread: the list is changed in the window's.
    Job.OnLine = [this](const QString& line) {
        // With no connection type, invokeMethod queues the call when it comes from the worker
        // thread, and `line` travels by value inside the lambda.
        QMetaObject::invokeMethod(this, [this, line] { AddLine(line); });
    };
    Job.OnClear = [this] { QMetaObject::invokeMethod(this, [this] { mProgress->clear(); }); };
    // While the work only waits and has changed nothing, "Отмена" stops it.
    Job.OnCancellable = [this](bool on) {
        // `on` is combined with Busy(), so a call that arrives when no work runs leaves "Отмена"
        // disabled.
        QMetaObject::invokeMethod(this, [this, on] { bCancel->setEnabled(on && Busy()); });
    };
    // prepare runs before FormCreate, so the folders and machine it puts in place are already set
    // when setup.ini is read and the default folder is computed.
    if (prepare)
        prepare(Job);
    FormCreate();
}

void TMainForm::FormCreate()
{
    // Loading makes ePathChange return at once. Otherwise the setValue below would check the
    // folder before the server is known to run.
    Loading = true;
    pcWizard->setCurrentWidget(tsStart);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Job.ReadSetupIni();
    const QString caption
        = QStringLiteral("  ") + Job.Project + QStringLiteral(" от ") + Job.Version;
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
    ePath->setValue(Job.DefaultFolder());
    lExistingDBVersion->clear();
    bNext->setEnabled(false);
}

TMainForm::~TMainForm()
{
    // Waits for the thread to end, because its work uses Job and this window, and both are
    // destroyed after this.
    if (m_worker)
        m_worker->wait();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_serverChecked)
        return;
    // The folder is looked into only once the server runs: until then ePathChange waits.
    m_serverChecked = true;
    // The result of InstallFirebird is not used. Whether or not the server runs, Loading is
    // cleared and the first folder check runs in the window's thread.
    RunInBackground([this] { return Job.InstallFirebird(); },
        [this](bool) {
            Loading = false;
            ePathChange();
        });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The work in progress cannot be left half-done.
    if (Busy())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TMainForm::RunInBackground(std::function<bool()> work, std::function<void(bool)> done)
{
    bNext->setEnabled(false);
    bCancel->setEnabled(false);
    // The worker writes the result and the finished handler reads it. Holding it in a shared_ptr
    // keeps it alive for both lambdas, whichever is destroyed last.
    auto result = std::make_shared<bool>(false);
    m_worker = QThread::create([work = std::move(work), result] { *result = work(); });
    // The receiver is this window, so the handler runs in the window's thread after the thread has
    // ended. m_worker is reset before done runs, so Busy() is already false inside done.
    connect(m_worker, &QThread::finished, this, [this, done = std::move(done), result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        // "Отмена" is enabled again here. Whether "Установить" is enabled is left to done.
        bCancel->setEnabled(true);
        done(*result);
    });
    m_worker->start();
}

void TMainForm::ShowError(const QString& message)
{
    // From the worker, the blocking queued call makes the worker wait, which keeps the captured
    // reference to `message` valid. From the window's own thread a blocking queued call would wait
    // on itself, so the call is made directly.
    QMetaObject::invokeMethod(
        this, [&message] { ShowErrorDialog(message); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void TMainForm::AddLine(const QString& line)
{
    mProgress->appendPlainText(line);
    // Keeps the newest line in view by scrolling to the bottom after each append.
    mProgress->verticalScrollBar()->setValue(mProgress->verticalScrollBar()->maximum());
}

void TMainForm::ePathChange()
{
    if (Loading)
        return;
    Job.CheckFolder(ePath->text());
    lExistingDBVersion->setText(Job.DetectText);
    // When the folder allows neither operation, the terms box is unchecked and disabled.
    // cLicenseClick below then keeps "Установить" off.
    if (Job.CanInstall || Job.CanUpdate) {
        cLicense->setEnabled(true);
    } else {
        cLicense->setChecked(false);
        cLicense->setEnabled(false);
    }
    cLicenseClick();
}

void TMainForm::ePathEditButtons0Click()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QString(), ePath->text());
    if (!dir.isEmpty())
        ePath->setValue(dir);
}

void TMainForm::cLicenseClick()
{
    // "Установить" is enabled only when the terms are accepted and no work runs.
    bNext->setEnabled(cLicense->isChecked() && !Busy());
}

void TMainForm::bCancelClick()
{
    // While busy, the button only asks the job to stop and is disabled. It comes back through
    // OnCancellable or when the work ends.
    if (Busy()) {
        Job.Cancel();
        bCancel->setEnabled(false);
        return;
    }
    close();
}

void TMainForm::bNextClick()
{
    // After an operation, the caption "Готово" marks the button as the one that closes the window.
    if (bNext->text() == QStringLiteral("Готово")) {
        close();
        return;
    }
    // The choice is fixed at click time. When CanInstall and CanUpdate are both true, installation
    // wins.
    const bool install = Job.CanInstall;
    if (!install && !Job.CanUpdate)
        return;
    if (!AskYesNoDialog(install ? QStringLiteral("Продолжить установку")
                                : QStringLiteral("Продолжить обновление"),
            QString(), TQorSetupDlgForm::fbNo, 0))
        return;
    pcWizard->setCurrentWidget(tsFinishUpd);
    RunInBackground(
        [this, install] { return install ? Job.InstallProgram() : Job.UpdateProgram(); },
        [this, install](bool ok) {
            if (!ok) {
                // A failure ends the list with an empty line and a " · " line, in the same form
                // Stage uses.
                AddLine(QString());
                AddLine(install ? QStringLiteral(" · Не установлено")
                                : QStringLiteral(" · Не обновлено"));
            }
            // The operation is over: the window can only be closed now.
            bCancel->setEnabled(false);
            bNext->setEnabled(true);
            bNext->setFocus();
            bNext->setText(QStringLiteral("Готово"));
        });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == bNext || watched == bCancel) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right
            || key == Qt::Key_Down) {
            // Right and Down move focus forward, Left and Up move it back. Returning true keeps
            // the button from handling the arrow key itself.
            focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // "Отмена" is the window's cancel button: Esc presses it while it is enabled.
    if (event->key() == Qt::Key_Escape && bCancel->isEnabled()) {
        // click() emits clicked, so bCancelClick runs and either cancels the work or closes the
        // window.
        bCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace setup
