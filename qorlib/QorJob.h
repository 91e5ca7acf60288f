#pragma once

// Long work beside the window thread: a job runs on a worker thread while an
// application-modal progress window shows its text, its bar and, where the job allows, a
// cancel button. The window keeps painting; no other window takes the keyboard or the mouse
// meanwhile, so no other command of the program starts while the job runs.
//
// The database rule: a job may use the program's attachment (and its transactions) because
// the window thread does not touch the database while the job runs: the progress window
// refuses every command, and the windows behind it only repaint from rows already fetched.
// The job itself must not touch widgets; it talks to the window through TJobProgress alone.

#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>

class QWidget;

/// Raised inside a job when the user has cancelled it; RunJob turns it into its false result.
class EJobCancelled : public std::exception
{
public:
    const char* what() const noexcept override;
};

/// The job's side of the progress window. Every member may be called from the job's thread:
/// what changes the window is queued to the window thread.
class TJobProgress : public QObject
{
    Q_OBJECT
public:
    /// The line of text over the bar.
    void SetText(const QString& text);
    /// `done` of `total` units on the bar; a total of 0 or less shows work of unknown size.
    void SetProgress(qint64 done, qint64 total);
    /// Offers the cancel button (true) or takes it away (false). A job starts without it.
    void SetCancellable(bool cancellable);
    /// True once the user has cancelled.
    bool Cancelled() const { return m_cancelled.load(); }
    /// Raises EJobCancelled once the user has cancelled.
    void CheckCancelled() const;

    /// The progress callback of a file copy (bytes done, whole size): it shows them on the bar
    /// and offers the cancel button while bytes are still to come. A cancel raises
    /// EJobCancelled out of the callback, so the copy stops and removes its unfinished target;
    /// once the last bytes are in the button goes, since what follows (a rename, the end of a
    /// backup lock) is not left half-way.
    std::function<void(qint64 done, qint64 total)> CancellableCopy();
    /// The same without a cancel: the bar alone.
    std::function<void(qint64 done, qint64 total)> Bar();

    /// Asked by the window thread (its cancel button).
    void Cancel() { m_cancelled.store(true); }

signals:
    void textChanged(const QString& text);
    void progressChanged(qint64 done, qint64 total);
    void cancellableChanged(bool cancellable);

private:
    std::atomic<bool> m_cancelled { false };
};

/// The job itself, run on the worker thread.
using TJob = std::function<void(TJobProgress& progress)>;

/// Runs `job` on a worker thread while the progress window ("JobProgress") shows `text` over
/// the window of `over` (may be null). Returns when the job has ended: true when it ran to
/// its end, false when the user cancelled it (it raised EJobCancelled). Any other exception of
/// the job is raised again here, in the window thread, for the caller's own error handling.
bool RunJob(QWidget* over, const QString& text, const TJob& job);
