#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace dunmar {

// What reading aloud hands its text to. The program's speaks through Qt's
// text to speech (speech-dispatcher); tests hand in their own.
class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;
    // Starts speaking; false when the engine cannot speak at all.
    virtual bool say(const QString &text, bool russian) = 0;
    virtual void stop() = 0;
    // Called when the speech that say() started has ended or failed.
    std::function<void()> ended;
};

// Reads one text aloud at a time: toggle() starts it, or stops it while it
// speaks. The text is cut to its first maxChars characters. The voice is
// Russian while the interface is Russian, else the engine's own.
class ReadAloud : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
public:
    static constexpr int maxChars = 4000;
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    explicit ReadAloud(QObject *parent = nullptr);
    ~ReadAloud() override; // stops

    bool speaking() const { return m_speaking; }
    Q_INVOKABLE void toggle(const QString &text); // speaks text cut to maxChars, or stops when speaking
    Q_INVOKABLE void stop();

    // The interface language, as the program decides it; Russian until told.
    static void setInterfaceRussian(bool russian);
    // Where engines come from; none restores the real one. Each reader makes
    // its engine when it first speaks.
    static void setEngineFactory(EngineFactory factory);
    // The engine the program speaks with.
    static std::unique_ptr<SpeechEngine> systemEngine();

Q_SIGNALS:
    void speakingChanged();

private:
    void setSpeaking(bool speaking);

    std::unique_ptr<SpeechEngine> m_engine;
    bool m_speaking = false;
};

} // namespace dunmar
