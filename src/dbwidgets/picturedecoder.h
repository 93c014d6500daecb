#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace florasta::dbwidgets {

// Frees a picture on the thread pool when it is large: giving back the 48 MB of a camera picture
// decoded at 100 % costs the GUI thread milliseconds. Leaves `picture` null.
void releaseOffThread(QImage &&picture);

// Runs the decodes of one view on the thread pool, one at a time. A new request takes the place
// of the one still waiting and voids the one running, so stepping through records never lines up
// decodes nobody will see, and a late result never covers a newer picture. Results arrive as
// signals on the thread the decoder lives in.
class PictureDecoder : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QImage()>;

    explicit PictureDecoder(QObject *parent = nullptr);
    ~PictureDecoder() override;

    void request(Job job);
    // Drops the waiting request and voids the running one.
    void cancel();
    // Whether a request is still to be answered.
    bool isBusy() const { return m_waiting || (m_running && !m_void); }

signals:
    void decoded(const QImage &image);
    void failed(const QString &reason);

private:
    struct Result {
        QImage image;
        QString error;
    };
    void start(Job job);
    void finished();

    QFutureWatcher<Result> m_watcher;
    Job m_waiting;
    bool m_running = false;
    bool m_void = false; // the running job's result is no longer wanted
};

} // namespace florasta::dbwidgets
