/*
 * Runs the work on a pool thread while a local event loop keeps the calling thread's window alive.
 * The two sides meet in Shared: the worker stores its counts, a timer copies them to the dialog,
 * and Cancel sets a flag that the worker sees as a false return from its next progress call. The
 * outcome is read only after the worker has ended.
 */
#include "transferrun.h"

#include "lang/addedtexts.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <limits>
#include <memory>

namespace florasta::transfer {
namespace {

// What the worker and the GUI thread share; held by both, so neither outlives it.
struct Shared {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    // This and `cancelled` need no atomics: the worker writes them before it ends, and they are
    // read after waitForFinished().
    std::exception_ptr failure;
    bool cancelled = false;
};

// The dialog counts in int: 3000000000 becomes 2147483647 instead of wrapping to a negative
// number.
int clamped(qint64 value) {
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

} // namespace

bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(const tools::TransferProgress &)> &work) {
    auto shared = std::make_shared<Shared>();
    QProgressDialog dialog(label, lang::text(lang::Added::CancelButton), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("TransferProgress"));
    dialog.setAccessibleName(label);
    dialog.setWindowModality(Qt::WindowModal);
    // Without these two the dialog would reset and hide itself once done reaches total, though the
    // work may still be running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(400);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [shared] { shared->stop = true; });

    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&dialog, shared] {
        dialog.setMaximum(clamped(shared->total));
        dialog.setValue(clamped(shared->done));
    });

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([shared, work] {
        try {
            work([shared](qint64 done, qint64 total) {
                shared->done = done;
                shared->total = total;
                return !shared->stop;
            });
        } catch (const tools::TransferCancelled &) {
            shared->cancelled = true;
        } catch (...) {
            shared->failure = std::current_exception();
        }
    }));
    tick.start();
    // Work that has already ended needs no loop. If it ends just after this check, the finished
    // signal still arrives through the event queue and quits the loop.
    if (!watcher.isFinished())
        loop.exec();
    watcher.waitForFinished();
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    // False only if the work raised TransferCancelled; work that completes despite a late Cancel
    // counts as done.
    return !shared->cancelled;
}

} // namespace florasta::transfer
