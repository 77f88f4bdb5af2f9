#include "kit/CommandListener.h"

#include "kit/Formatters.h"
#include "kit/Haptics.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/Timer.h"

#include <QPointer>

#include <cmath>

namespace dunmar {

namespace {

// The recogniser while the program has none.
class NoRecogniser final : public CommandRecogniser
{
public:
    bool available(const QString &) const override { return false; }
    QCoro::Task<std::optional<Failure>> start(quint64, QString, QStringList, LevelSink, ResultSink) override
    {
        co_return Failure{Failure::Kind::Unavailable, {}};
    }
    void stop(quint64, bool) override {}
};

CommandRecogniser::Maker &maker()
{
    static CommandRecogniser::Maker m;
    return m;
}

// Spaces and tabs off both ends; line breaks stay.
QString trimSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u' ' + b;
}

} // namespace

void CommandRecogniser::setMaker(Maker m)
{
    maker() = std::move(m);
}

std::shared_ptr<CommandRecogniser> CommandRecogniser::make()
{
    if (maker())
        if (auto made = maker()())
            return made;
    return std::make_shared<NoRecogniser>();
}

float commandInputLevel(const float *samples, qsizetype count)
{
    if (!samples || count <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return commandInputLevel(sum, count);
}

float commandInputLevel(double sumOfSquares, qsizetype count)
{
    if (count <= 0)
        return 0;
    return float(std::min(1.0, 12.0 * std::sqrt(sumOfSquares / double(count))));
}

CommandListener::CommandListener(QObject *parent) : CommandListener(CommandRecogniser::make(), parent) {}

CommandListener::CommandListener(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent)
    : QObject(parent), m_recogniser(recogniser ? std::move(recogniser) : CommandRecogniser::make()),
      m_watcher(new Timer(this))
{
    m_lastChange = m_started = Clock::instance().monotonicMs();
    m_watcher->setInterval(checkMs);
    connect(m_watcher, &Timer::timeout, this, &CommandListener::watch);
}

CommandListener::~CommandListener()
{
    if (m_listening)
        m_recogniser->stop(m_run, true);
}

QString CommandListener::locale()
{
    return appLanguageIsEnglish() ? QStringLiteral("en-US") : QStringLiteral("ru-RU");
}

void CommandListener::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void CommandListener::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    Q_EMIT listeningChanged();
}

void CommandListener::setError(const QString &error, const QString &offer)
{
    if (m_error == error && m_modelOffer == offer)
        return;
    m_error = error;
    m_modelOffer = offer;
    Q_EMIT errorChanged();
}

void CommandListener::setUnavailable(const QString &otherwise)
{
    if (const std::optional<SpeechModelOffer> missing = m_recogniser->missingModel())
        setError(missing->message, missing->action);
    else
        setError(otherwise);
}

void CommandListener::takeModelOffer(Navigation *nav)
{
    if (!m_recogniser->missingModel())
        return;
    m_recogniser->fetchModel();
    setError({});
    if (nav)
        nav->openSpeechModelPage();
}

void CommandListener::setLevel(double level)
{
    if (m_listening && level >= voiceLevel)
        m_lastVoice = Clock::instance().monotonicMs();
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void CommandListener::begin(const QStringList &hints)
{
    [](QPointer<CommandListener> self, QStringList hints) -> QCoro::Task<> {
        if (self)
            co_await self->start(std::move(hints));
    }(this, hints);
}

QCoro::Task<> CommandListener::start(QStringList hints)
{
    if (m_listening)
        co_return;
    const quint64 token = ++m_generation;
    setError({});
    m_committed.clear();
    m_current.clear();
    setText({});
    // Microphone and recognition permissions count as granted here.
    if (hints.size() > maxHints)
        hints = hints.mid(0, maxHints);
    const QString loc = locale();
    std::shared_ptr<CommandRecogniser> recogniser = m_recogniser;
    if (!recogniser->available(loc)) {
        setUnavailable(uiText("Распознавание речи сейчас недоступно"));
        co_return;
    }
    QPointer<CommandListener> self(this);
    auto level = [self, token](float value) {
        if (self && self->m_listening && self->m_run == token)
            self->setLevel(value);
    };
    auto result = [self, token](const CommandRecogniser::Result &r) {
        if (self && self->m_run == token)
            self->handle(r);
    };
    const std::optional<CommandRecogniser::Failure> failure =
        co_await recogniser->start(token, loc, hints, std::move(level), std::move(result));
    if (!self || self->m_generation != token) {
        // Overtaken (or gone): end this start's own capture only.
        if (!failure)
            recogniser->stop(token, true);
        co_return;
    }
    if (failure) {
        if (failure->kind == CommandRecogniser::Failure::Kind::Busy)
            setError(uiText("Микрофон занят: ") + failure->description);
        else
            setUnavailable(uiText("Распознавание речи сейчас недоступно"));
        co_return;
    }
    m_run = token;
    m_settling = 0;
    m_started = m_lastChange = m_lastVoice = Clock::instance().monotonicMs();
    setListening(true);
    Haptics::shared()->lightImpact();
    m_watcher->start();
}

void CommandListener::handle(const CommandRecogniser::Result &r)
{
    if (!m_listening)
        return;
    if (r.text && !r.text->isEmpty()) {
        const QString &heard = *r.text;
        if (!m_current.isEmpty() && graphemeCount(heard) < graphemeCount(m_current) / 2
            && !m_current.toLower().startsWith(leftGraphemes(heard.toLower(), 4)))
            m_committed = joined(m_committed, m_current);
        m_current = heard;
        setText(joined(m_committed, heard));
        m_lastChange = Clock::instance().monotonicMs();
    }
    if (r.final || r.error)
        finish();
}

void CommandListener::watch()
{
    if (!m_listening) {
        m_watcher->stop();
        return;
    }
    const qint64 now = Clock::instance().monotonicMs();
    // Audio kept for a model still loading may hold words: it counts as voice.
    if (m_recogniser->loading(m_run))
        m_lastVoice = now;
    if (m_settling) {
        if (now - m_settling > settleMs)
            finish();
        return;
    }
    const qint64 silence = now - m_lastChange;
    const qint64 elapsed = now - m_started;
    const qint64 quiet = now - m_lastVoice;
    // Words that stop while the voice goes on are a recogniser behind the speaker.
    if ((silence > silenceMs && quiet > silenceMs && !m_text.isEmpty()) || elapsed > totalMs)
        settleOrFinish();
    else if (m_text.isEmpty() && quiet > nothingMs)
        finish();
}

void CommandListener::settleOrFinish()
{
    if (!m_text.isEmpty() && m_recogniser->settle(m_run)) {
        m_settling = Clock::instance().monotonicMs();
        setLevel(0);
        return;
    }
    finish();
}

void CommandListener::finish()
{
    if (!m_listening)
        return;
    const QString heard = trimSpaces(m_text);
    stop(false);
    if (onFinish)
        onFinish(heard);
    Q_EMIT finished(heard);
}

void CommandListener::stop(bool deactivate)
{
    setListening(false);
    m_watcher->stop();
    setLevel(0);
    m_recogniser->stop(m_run, deactivate);
}

} // namespace dunmar
