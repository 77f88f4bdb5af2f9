#include "platform/ReadAloud.h"

#include "platform/Graphemes.h"
#include "platform/Log.h"

#include <QTextToSpeech>

namespace dunmar {

namespace {

bool interfaceRussian = true;

ReadAloud::EngineFactory &engineFactory()
{
    static ReadAloud::EngineFactory factory;
    return factory;
}

// Qt's text to speech. Only the end of the speech it started counts: a late
// "ready" of speech stopped before is ignored.
class QtSpeechEngine : public SpeechEngine
{
public:
    QtSpeechEngine()
    {
        QObject::connect(&m_tts, &QTextToSpeech::stateChanged, &m_tts, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking && m_waiting) {
                m_waiting = false;
                m_active = true;
            } else if ((state == QTextToSpeech::Ready || state == QTextToSpeech::Error) && (m_active || m_waiting)) {
                m_active = m_waiting = false;
                if (ended)
                    ended();
            }
        });
        QObject::connect(&m_tts, &QTextToSpeech::errorOccurred, &m_tts,
                         [](QTextToSpeech::ErrorReason, const QString &why) {
                             platform::log(QStringLiteral("чтение вслух: %1").arg(why));
                         });
    }

    bool say(const QString &text, bool russian) override
    {
        if (m_tts.state() == QTextToSpeech::Error) {
            platform::log(QStringLiteral("чтение вслух: синтез речи недоступен (%1)").arg(m_tts.engine()));
            return false;
        }
        if (russian && m_tts.locale().language() != QLocale::Russian) {
            for (const QLocale &locale : m_tts.availableLocales()) {
                if (locale.language() == QLocale::Russian) {
                    m_tts.setLocale(locale);
                    break;
                }
            }
        }
        m_waiting = true;
        m_active = false;
        m_tts.say(text);
        return true;
    }

    void stop() override
    {
        m_waiting = m_active = false;
        m_tts.stop();
    }

private:
    QTextToSpeech m_tts;
    bool m_waiting = false; // said, not yet speaking
    bool m_active = false;  // speaking what it was last given
};

} // namespace

ReadAloud::ReadAloud(QObject *parent) : QObject(parent) {}

ReadAloud::~ReadAloud()
{
    if (m_speaking && m_engine)
        m_engine->stop();
}

void ReadAloud::toggle(const QString &text)
{
    if (m_speaking) {
        stop();
        return;
    }
    const QString said = leftGraphemes(text, maxChars);
    if (said.trimmed().isEmpty())
        return;
    if (!m_engine) {
        const EngineFactory &factory = engineFactory();
        m_engine = factory ? factory() : systemEngine();
        m_engine->ended = [this] { setSpeaking(false); };
    }
    // Speaking before the engine starts: an engine may end at once, inside say().
    setSpeaking(true);
    if (!m_engine->say(said, interfaceRussian))
        setSpeaking(false);
}

void ReadAloud::stop()
{
    if (!m_speaking)
        return;
    m_engine->stop();
    setSpeaking(false);
}

void ReadAloud::setInterfaceRussian(bool russian) { interfaceRussian = russian; }

void ReadAloud::setEngineFactory(EngineFactory factory) { engineFactory() = std::move(factory); }

std::unique_ptr<SpeechEngine> ReadAloud::systemEngine() { return std::make_unique<QtSpeechEngine>(); }

void ReadAloud::setSpeaking(bool speaking)
{
    if (m_speaking == speaking)
        return;
    m_speaking = speaking;
    Q_EMIT speakingChanged();
}

} // namespace dunmar
