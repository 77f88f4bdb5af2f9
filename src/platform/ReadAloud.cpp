#include "platform/ReadAloud.h"

#include "platform/Graphemes.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextToSpeech>
#include <QThread>

#include <atomic>

namespace dunmar {

namespace {

bool interfaceRussian = true;

ReadAloud::EngineFactory &engineFactory()
{
    static ReadAloud::EngineFactory factory;
    return factory;
}

// The program's one voice: Qt's text to speech on a thread of its own, since
// making it (connecting to speech-dispatcher, listing its voices) takes
// seconds. One reader speaks at a time; another one's start ends it. Made on
// the main thread at first use, ended when the application goes.
class Voice
{
public:
    using Ended = std::function<void(quint64 turn)>;

    // None once the application has gone.
    static Voice *instance()
    {
        if (!s_voice && !s_gone) {
            s_voice = new Voice;
            qAddPostRoutine([] {
                delete s_voice;
                s_voice = nullptr;
                s_gone = true;
            });
        }
        return s_voice;
    }

    quint64 join(Ended ended) // main thread
    {
        m_readers.insert(++m_lastReader, std::move(ended));
        return m_lastReader;
    }

    void leave(quint64 reader) // main thread
    {
        m_readers.remove(reader);
        stop(reader);
    }

    bool broken() const { return m_broken.load(); }

    void say(quint64 reader, quint64 turn, const QString &text, bool russian)
    {
        QMetaObject::invokeMethod(m_worker, [=, this] {
            speaker();
            if (m_broken.load()) {
                ended(reader, turn);
                return;
            }
            if (m_owner != 0 && (m_waiting || m_active)) {
                m_tts->stop();
                ended(m_owner, m_turn);
            }
            if (russian && m_tts->locale().language() != QLocale::Russian) {
                for (const QLocale &locale : m_tts->availableLocales()) {
                    if (locale.language() == QLocale::Russian) {
                        m_tts->setLocale(locale);
                        break;
                    }
                }
            }
            if (m_tts->state() == QTextToSpeech::Error) {
                platform::log(QStringLiteral("чтение вслух: синтез речи не отвечает"));
                ended(reader, turn);
                return;
            }
            m_owner = reader;
            m_turn = turn;
            m_waiting = true;
            m_active = false;
            m_tts->say(text);
        }, Qt::QueuedConnection);
    }

    void stop(quint64 reader)
    {
        QMetaObject::invokeMethod(m_worker, [=, this] {
            if (m_owner != reader || !m_tts)
                return;
            m_owner = 0;
            m_waiting = m_active = false;
            m_tts->stop();
        }, Qt::QueuedConnection);
    }

private:
    Voice()
    {
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        // Emitted on the voice thread as it ends: the text to speech goes there.
        QObject::connect(&m_thread, &QThread::finished, [this] {
            delete m_worker;
            m_worker = nullptr;
            m_tts = nullptr;
        });
        m_thread.setObjectName(QStringLiteral("voice"));
        m_thread.start();
    }

    ~Voice()
    {
        m_thread.quit();
        m_thread.wait();
    }

    // The text to speech, made on the voice thread when first asked.
    void speaker()
    {
        if (m_tts || m_broken.load())
            return;
        m_tts = new QTextToSpeech(m_worker);
        if (m_tts->state() == QTextToSpeech::Error) {
            platform::log(QStringLiteral("чтение вслух: синтез речи недоступен (%1)").arg(m_tts->engine()));
            m_broken = true;
            return;
        }
        QObject::connect(m_tts, &QTextToSpeech::stateChanged, m_worker, [this](QTextToSpeech::State state) {
            if (m_owner == 0)
                return;
            if (state == QTextToSpeech::Speaking && m_waiting) {
                m_waiting = false;
                m_active = true;
            } else if ((state == QTextToSpeech::Ready && m_active) || state == QTextToSpeech::Error) {
                // A "ready" before the speech began is what the stop before it left.
                m_waiting = m_active = false;
                ended(m_owner, m_turn);
                m_owner = 0;
            }
        });
        QObject::connect(m_tts, &QTextToSpeech::errorOccurred, m_worker,
                         [](QTextToSpeech::ErrorReason, const QString &why) {
                             platform::log(QStringLiteral("чтение вслух: %1").arg(why));
                         });
    }

    // Tells the reader on the main thread, if it is still there.
    void ended(quint64 reader, quint64 turn)
    {
        QMetaObject::invokeMethod(&m_home, [this, reader, turn] {
            const auto it = m_readers.constFind(reader);
            if (it != m_readers.constEnd())
                it.value()(turn);
        }, Qt::QueuedConnection);
    }

    static inline Voice *s_voice = nullptr;
    static inline bool s_gone = false;

    QThread m_thread;
    QObject m_home;             // main thread: where the ends are told
    QHash<quint64, Ended> m_readers; // main thread
    quint64 m_lastReader = 0;
    std::atomic<bool> m_broken = false;
    // The voice thread's own.
    QObject *m_worker = nullptr;
    QTextToSpeech *m_tts = nullptr;
    quint64 m_owner = 0; // the reader whose text it speaks, 0 for none
    quint64 m_turn = 0;
    bool m_waiting = false; // said, not yet speaking
    bool m_active = false;  // speaking
};

// A reader's share of the voice. A stop or a new start makes the speech of
// an earlier turn count no more.
class VoiceEngine : public SpeechEngine
{
public:
    VoiceEngine()
    {
        if (Voice *voice = Voice::instance())
            m_reader = voice->join([this](quint64 turn) {
                if (turn == m_turn && ended)
                    ended();
            });
    }
    ~VoiceEngine() override
    {
        if (Voice *voice = Voice::instance())
            voice->leave(m_reader);
    }

    bool say(const QString &text, bool russian) override
    {
        Voice *voice = Voice::instance();
        if (!voice || voice->broken())
            return false;
        voice->say(m_reader, ++m_turn, text, russian);
        return true;
    }

    void stop() override
    {
        ++m_turn;
        if (Voice *voice = Voice::instance())
            voice->stop(m_reader);
    }

private:
    quint64 m_reader = 0;
    quint64 m_turn = 0;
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

std::unique_ptr<SpeechEngine> ReadAloud::systemEngine() { return std::make_unique<VoiceEngine>(); }

void ReadAloud::setSpeaking(bool speaking)
{
    if (m_speaking == speaking)
        return;
    m_speaking = speaking;
    Q_EMIT speakingChanged();
}

} // namespace dunmar
