/*
 * Runs a job on a worker thread while a modal progress window runs in the calling thread. The job
 * reports through TJobProgress, whose setters only emit signals. TJobWindow receives these as
 * queued calls and updates the label, the bar and the cancel button. Cancelling sets a flag on the
 * progress that the job polls through CheckCancelled, which throws EJobCancelled. RunJob waits
 * until the thread has finished, then rethrows the job's error, with cancellation turned into a
 * false result.
 */
#include "QorJob.h"

#include "qorFuncsWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

const char* EJobCancelled::what() const noexcept
{
    return "Операция прервана пользователем";
}

void TJobProgress::SetText(const QString& text)
{
    emit textChanged(text);
}

void TJobProgress::SetProgress(qint64 done, qint64 total)
{
    emit progressChanged(done, total);
}

void TJobProgress::SetCancellable(bool cancellable)
{
    emit cancellableChanged(cancellable);
}

void TJobProgress::CheckCancelled() const
{
    if (Cancelled())
        throw EJobCancelled();
}

// Cancellation is checked before each report, so it takes effect between steps. The button stays
// enabled only while done < total: at 10 of 10 it is disabled.
std::function<void(qint64, qint64)> TJobProgress::CancellableCopy()
{
    return [this](qint64 done, qint64 total) {
        CheckCancelled();
        SetProgress(done, total);
        SetCancellable(done < total);
    };
}

// Reports progress only: no cancellation check and no change to the button.
std::function<void(qint64, qint64)> TJobProgress::Bar()
{
    return [this](qint64 done, qint64 total) { SetProgress(done, total); };
}

namespace {

constexpr int kBarSteps = 1000;

// The progress window: it closes only when the job has ended; Esc and the close button of the
// title cancel, where the job allows it.
class TJobWindow : public QDialog
{
public:
    TJobWindow(QWidget* parent, const QString& text, TJobProgress& progress)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_text(new QLabel(text, this))
        , m_bar(new QProgressBar(this))
        , m_cancel(new QPushButton(QStringLiteral("Прервать"), this))
        , m_progress(progress)
    {
        setObjectName(QStringLiteral("JobProgress"));
        setWindowTitle(QStringLiteral(" Подождите, пожалуйста"));
        setWindowModality(Qt::ApplicationModal);
        m_text->setObjectName(QStringLiteral("lText"));
        m_text->setMinimumWidth(320);
        m_bar->setObjectName(QStringLiteral("pbJob"));
        // Range 0 to 0 shows a busy indicator until the first report with a positive total.
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(false);
        m_cancel->setObjectName(QStringLiteral("bCancel"));
        // Disabled until the job says it can be cancelled.
        m_cancel->setEnabled(false);
        m_cancel->setAutoDefault(false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
        layout->addWidget(m_bar);
        layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
        setFocusProxy(m_cancel);

        // The job's signals come from its thread: queued, they reach the window in its own.
        connect(
            &progress, &TJobProgress::textChanged, this,
            [this](const QString& t) { m_text->setText(t); }, Qt::QueuedConnection);
        connect(&progress, &TJobProgress::progressChanged, this, &TJobWindow::ShowProgress,
            Qt::QueuedConnection);
        connect(
            &progress, &TJobProgress::cancellableChanged, this,
            [this](bool on) { m_cancel->setEnabled(on && !m_progress.Cancelled()); },
            Qt::QueuedConnection);
        connect(m_cancel, &QPushButton::clicked, this, &TJobWindow::Cancel);
    }

    // Esc cancels only when cancelling is allowed, and it never closes the window; only accept, on
    // the thread's finish, ends it.
    void reject() override
    {
        if (m_cancel->isEnabled())
            Cancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        reject();
        // Ignoring the close keeps the window up until the job ends.
        event->ignore();
    }

private:
    void ShowProgress(qint64 done, qint64 total)
    {
        // A zero or negative total returns to the busy indicator and avoids dividing by zero.
        if (total <= 0) {
            m_bar->setRange(0, 0);
            return;
        }
        m_bar->setRange(0, kBarSteps);
        // done is clamped to total: 250 of 1000 gives 250 steps, and 1200 of 1000 gives the full
        // 1000.
        m_bar->setValue(int(std::min(done, total) * kBarSteps / total));
    }

    void Cancel()
    {
        // The job sees the flag only at its next check, so the window stays until it returns.
        m_progress.Cancel();
        m_cancel->setEnabled(false);
        m_text->setText(QStringLiteral("Прерывание ..."));
    }

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    TJobProgress& m_progress;
};

} // namespace

bool RunJob(QWidget* over, const QString& text, const TJob& job)
{
    TJobProgress progress;
    std::exception_ptr error;
    QWidget* const opener = over ? over->window() : nullptr;
    {
        TJobWindow window(opener, text, progress);
        // The job's exception is caught inside the thread and kept in error for rethrowing in this
        // thread.
        const std::unique_ptr<QThread> thread(QThread::create([&] {
            try {
                job(progress);
            } catch (...) {
                error = std::current_exception();
            }
        }));
        // finished is emitted in the worker thread; queued, accept runs in the window's thread and
        // ends exec.
        QObject::connect(
            thread.get(), &QThread::finished, &window, [&window] { window.accept(); },
            Qt::QueuedConnection);
        thread->start();
        window.exec();
        if (!thread->isFinished()) {
            // The program is being left (its loops end at once): the job stops where it may
            // and is waited for; what it hands to this thread (its error messages) is served.
            progress.Cancel();
            // Posted calls are served between short waits so that a job blocked in ShowErrorDlg on
            // this thread is not deadlocked against the wait.
            while (!thread->wait(QDeadlineTimer(50)))
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
    // Runs after the block ends, once the window and the thread object are destroyed.
    ReturnKeyboard(opener);
    if (!error)
        return true;
    // Any exception other than cancellation propagates to the caller of RunJob.
    try {
        std::rethrow_exception(error);
    } catch (const EJobCancelled&) {
        // Cancellation is an expected ending and is reported as false, not as an error.
        return false;
    }
}
