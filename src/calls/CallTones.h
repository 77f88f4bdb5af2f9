#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

#include <memory>
#include <optional>

class QSoundEffect;

namespace dunmar::calls {

// The call's signalling sounds: the ring sounds loop through QSoundEffect,
// the hang-up plays once beside the call audio, and the connected chime is
// handed to the call's audio device as samples. The four sounds are WAV
// resources made at build time (tones/ToneGenerator.cpp).
class CallTones
{
public:
    enum class Kind { Ringback, Ringtone };
    enum class Effect { Connected, Hangup };

    static QString resourceName(Kind kind);   // "dunmar-ringback", "dunmar-ringtone"
    static QString resourceName(Effect effect); // "dunmar-connected", "dunmar-hangup"
    // The sound's URL among the resources, none when it is missing.
    static std::optional<QUrl> resourceURL(const QString &name);

    static constexpr float ringbackVolume = 0.45f;
    static constexpr float ringtoneVolume = 0.9f;

    // With `sounds` false (a headless engine) nothing ever plays; what would
    // play is still tracked.
    explicit CallTones(bool sounds = true);
    ~CallTones();
    CallTones(const CallTones &) = delete;
    CallTones &operator=(const CallTones &) = delete;

    bool sounds() const { return m_sounds; }
    std::optional<Kind> playing() const { return m_playing; }
    // The looping player and the last one-shot player, when they exist.
    const QSoundEffect *player() const { return m_player.get(); }
    const QSoundEffect *effectPlayer() const { return m_effect.get(); }

    // Starts the looping ring sound of that kind, unless it already loops.
    void play(Kind kind);
    // Stops the ring sound; a one-shot effect plays to its end.
    void stop();
    // Plays the sound once; its length in seconds, none when it does not play.
    std::optional<double> effect(Effect which, float volume);

    // The sound's first channel at `targetRate`, empty when it cannot be read.
    static QVector<float> chimeSamples(Effect which, int targetRate);
    // The same for any 16-bit WAV file (linear interpolation).
    static QVector<float> samplesAt(const QString &path, int targetRate);

private:
    bool m_sounds;
    std::optional<Kind> m_playing;
    std::unique_ptr<QSoundEffect> m_player;
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace dunmar::calls
