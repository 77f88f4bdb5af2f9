#include "app/AppIntents.h"

#include "calls/CallManager.h"
#include "kit/UiText.h"

namespace dunmar {

namespace {

void logLine(const QString &line)
{
    if (IntentHooks::log)
        IntentHooks::log(line);
}

} // namespace

const QList<AppIntent> &AppIntents::all()
{
    static const QList<AppIntent> intents{
        {QStringLiteral("start-meeting"), QT_TRANSLATE_NOOP("Dunmar", "Начать совещание")},
        {QStringLiteral("start-note"), QT_TRANSLATE_NOOP("Dunmar", "Начать заметку")},
        {QStringLiteral("stop-recording"), QT_TRANSLATE_NOOP("Dunmar", "Закончить запись")},
        {QStringLiteral("pause-recording"), QT_TRANSLATE_NOOP("Dunmar", "Пауза записи")},
        {QStringLiteral("mark"), QT_TRANSLATE_NOOP("Dunmar", "Отметка в записи")},
        {QStringLiteral("call-mute"), QT_TRANSLATE_NOOP("Dunmar", "Микрофон в звонке")},
        {QStringLiteral("call-hang-up"), QT_TRANSLATE_NOOP("Dunmar", "Завершить звонок")},
    };
    return intents;
}

bool AppIntents::isKnown(const QString &action)
{
    return std::any_of(all().begin(), all().end(), [&](const AppIntent &i) { return i.action == action; });
}

QCoro::Task<IntentResult> AppIntents::perform(QString action)
{
    if (action == QLatin1String("start-meeting"))
        co_return co_await startFromIntent(VoiceKind::Meeting);
    if (action == QLatin1String("start-note"))
        co_return co_await startFromIntent(VoiceKind::Note);
    if (action == QLatin1String("stop-recording"))
        co_await controlFromIntent(IntentCommand::Stop);
    else if (action == QLatin1String("pause-recording"))
        co_await controlFromIntent(IntentCommand::Pause);
    else if (action == QLatin1String("mark"))
        co_await controlFromIntent(IntentCommand::Mark);
    else if (action == QLatin1String("call-mute"))
        toggleCallMute();
    else if (action == QLatin1String("call-hang-up"))
        hangUpCall();
    else
        co_return IntentResult{false, QStringLiteral("неизвестная команда")};
    co_return IntentResult{};
}

QCoro::Task<IntentResult> AppIntents::startFromIntent(VoiceKind kind)
{
    const QString prefix = QStringLiteral("команда ")
                           + (kind == VoiceKind::Meeting ? QStringLiteral("meeting") : QStringLiteral("note"));
    const bool active = IntentHooks::isAppActive && IntentHooks::isAppActive();
    logLine(prefix + QStringLiteral(": приложение ") + (active ? QStringLiteral("на экране") : QStringLiteral("в фоне")));

    bool started = false;
    if (IntentHooks::start)
        started = co_await IntentHooks::start(kind);
    logLine(prefix + QStringLiteral(": запись ") + (started ? QStringLiteral("идёт") : QStringLiteral("не началась")));
    if (started || active)
        co_return IntentResult{};

    // Nothing started in the background: continue in the foreground.
    if (!continueInForeground || !continueInForeground())
        co_return IntentResult{false, QStringLiteral("нет окна")};
    if (IntentHooks::start)
        co_await IntentHooks::start(kind);
    co_return IntentResult{};
}

QCoro::Task<> AppIntents::controlFromIntent(IntentCommand command)
{
    if (IntentHooks::control)
        co_await IntentHooks::control(command);
}

void AppIntents::toggleCallMute()
{
    auto *engine = calls::CallManager::shared();
    if (engine && engine->phase().live())
        engine->setMuted(!engine->muted());
}

void AppIntents::hangUpCall()
{
    if (auto *engine = calls::CallManager::shared())
        engine->hangUpIfInCall();
}

} // namespace dunmar
