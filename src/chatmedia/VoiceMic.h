#pragma once

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace dunmar::chatmedia {

// The microphone of voice messages: one segment at a time into its own
// "voice-<UUID>.m4a" (AAC, 22 050 Hz, mono) in the private scratch folder,
// a recorder kept ready ahead, and the input level every 50 ms. Capture and
// encoding run on a thread of their own; meter() may be read from any thread.
class VoiceMic : public QObject
{
    Q_OBJECT
public:
    explicit VoiceMic(QObject *parent = nullptr);
    ~VoiceMic() override;

    // The level of (RMS dBFS + 50) / 50, clamped to [0, 1].
    static double levelForPower(double dbfs);
    // The level of a stretch of 16 kHz samples by its RMS.
    static double levelForSamples(const float *samples, qsizetype count);

    virtual void prewarm();
    virtual void dropWarm();
    virtual void arm(bool playbackActive);
    virtual void disarm();
    // The new segment's file, or none (the diagnostics line says why).
    virtual QCoro::Task<std::optional<QString>> startSegment();
    // Ends the live segment; its duration in seconds (0 when none).
    virtual double stopSegment();
    virtual void releaseSession();

    // 0 to 1, 0 while nothing records.
    double meter() const;
    // Seconds of input written into the live segment so far; any thread.
    double liveSeconds() const;

Q_SIGNALS:
    // The input stopped by itself mid-segment (device gone, sound server
    // stopped); the segment's file holds what came before.
    void interrupted();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace dunmar::chatmedia
