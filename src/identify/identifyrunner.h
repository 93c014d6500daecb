#pragma once

#include "matcher.h"

#include <QFutureWatcher>
#include <QObject>

#include <memory>
#include <optional>

namespace florasta::identify {

// Ranks off the GUI thread, so a tick costs the GUI thread only the hand-over. Ticks coming
// while a ranking runs stop it; only the newest ticks are ranked next and reach `ranked`.
class IdentifyRunner : public QObject {
    Q_OBJECT
public:
    IdentifyRunner(std::unique_ptr<Matcher> matcher, NameColumn order, QObject *parent = nullptr);
    ~IdentifyRunner() override;

    void rank(const QList<Tick> &ticks);
    bool isBusy() const { return m_busy; }
    // Returns once no ranking is under way or waiting, `ranked` or `failed` sent for the last.
    void waitForDone();

signals:
    void ranked(const florasta::identify::Ranking &ranking);
    void failed(const QString &message);

private:
    struct Result {
        std::optional<Ranking> ranking; // nothing: stopped for newer ticks
        QString error;
    };
    void launch(QList<Tick> ticks);
    void landed();

    std::unique_ptr<Matcher> m_matcher;
    NameColumn m_order;
    QFutureWatcher<Result> m_watcher;
    std::optional<QList<Tick>> m_next;
    bool m_busy = false;
};

} // namespace florasta::identify
