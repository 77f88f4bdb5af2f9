#pragma once

#include "cloud/TrainingSample.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class JsonFileWriter;
class Training;

// The anonymised exchanges with the back end's model waiting to be sent for
// training, while the user's consent (`Training`) holds. The queue lives in
// "Dunmar/train-queue.json" (0600); switching the consent off empties it.
class TrainingQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSamples = 200;
    static constexpr int kBatch = 20;
    static constexpr int kSendAt = 5;
    static constexpr int kSystemLimit = 8000;

    // The queue is read from `path` (default: the data folder's train-queue.json).
    explicit TrainingQueue(Training *consent, QString path = {}, QObject *parent = nullptr);
    ~TrainingQueue() override;

    void setCloud(DunmarCloud *cloud) { m_cloud = cloud; }
    // The names to take out of samples.
    std::function<QStringList()> knownNames;

    // Offers one exchange (system text, input, reply) to the queue.
    void record(const QString &system, const QString &input, const QString &output);
    // Sends the first batch when one is due.
    QCoro::Task<> flush();
    // Sends again the forget requests that failed before.
    QCoro::Task<> retryForgets();

    QList<training::Sample> samples() const { return m_queue; }
    bool flushing() const { return m_flushing; }
    // Waits for the queue file (tests).
    bool flushFile();
    // Whether its file could not be written: true from a failed write until
    // one lands (the writer keeps the change and retries on the clock).
    bool saveFailing() const;

Q_SIGNALS:
    void samplesChanged();
    void saveFailingChanged();

private:
    void consentChanged();
    void save();

    Training *m_consent; // not owned
    QPointer<DunmarCloud> m_cloud;
    QList<training::Sample> m_queue;
    bool m_flushing = false;
    quint64 m_switchOffs = 0;
    std::unique_ptr<JsonFileWriter> m_writer; // last: its snapshot is written first
};

} // namespace dunmar
