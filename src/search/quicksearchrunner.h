#pragma once

#include "quicksearch.h"

#include <QFutureWatcher>
#include <QObject>

#include <memory>
#include <optional>

namespace florasta::search {

// Runs the quick search off the GUI thread: a key press only hands over the text. One search
// runs at a time; a newer text stops the running one and waits its turn, so only the last text
// typed reaches `found`, and a result for a text already overtaken is dropped.
class QuickSearchRunner : public QObject {
    Q_OBJECT
public:
    explicit QuickSearchRunner(std::unique_ptr<QuickSearch> search, QObject *parent = nullptr);
    ~QuickSearchRunner() override;

    void search(const QString &typed);
    bool isBusy() const { return m_running; }
    // Blocks until the search under way, and any waiting, have ended (tests, closing).
    void waitForDone();

signals:
    void found(const QString &typed, const QList<florasta::search::QuickHit> &hits);
    void failed(const QString &typed, const QString &message);

private:
    struct Outcome {
        QList<QuickHit> hits;
        std::optional<QString> error;
    };
    void start(const QString &typed);
    void finished();

    std::unique_ptr<QuickSearch> m_search;
    QFutureWatcher<Outcome> m_watcher;
    QString m_runningText;
    std::optional<QString> m_waiting;
    bool m_running = false;
};

} // namespace florasta::search
