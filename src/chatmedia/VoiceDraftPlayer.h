#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar::chatmedia {

class VoiceOutput;

// Plays the voice draft before it is sent; silences the room's queue first.
class VoiceDraftPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged) // 0 to 1
    // The listen's place in seconds: above 0 while playing or paused mid-way.
    Q_PROPERTY(double position READ position NOTIFY progressChanged)
public:
    explicit VoiceDraftPlayer(QObject *parent = nullptr);
    ~VoiceDraftPlayer() override;

    bool playing() const { return m_playing; }
    double progress() const;
    double position() const;

    Q_INVOKABLE void toggle(const QUrl &file);
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void playingChanged();
    void progressChanged();

private:
    void setPlaying(bool playing);

    bool m_playing = false;
    QUrl m_url;
    VoiceOutput *m_output = nullptr;
    std::optional<double> m_seekOnLoad; // a seek asked while the file loads
};

} // namespace dunmar::chatmedia
