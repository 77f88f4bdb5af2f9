#include "DesktopHelper.h"

#include "desktop/HelperKeys.h"
#include "desktop/HelperTexts.h"
#include "desktop/HelperAction.h"
#include "kit/CommandListener.h"
#include "kit/UiText.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace dunmar {

namespace {

constexpr qint64 ms(double seconds)
{
    return qint64(seconds * 1000.0 + 0.5);
}

struct Frame
{
    const char *mood;
    const char *reply;   // the clock's frames name the call key
    double seconds;
};

const Frame stateFrames[] = {
    {"listening", "Слушаю…", 3},
    {"recording", "Записываю заметку · 0:03\nНажмите на меня или дважды %1 — закончить", 1},
    {"recording", "Записываю заметку · 0:04\nНажмите на меня или дважды %1 — закончить", 1},
    {"recording", "Записываю заметку · 0:05\nНажмите на меня или дважды %1 — закончить", 1},
    {"recording", "Записываю заметку · 0:06\nНажмите на меня или дважды %1 — закончить", 1.5},
    {"thinking", "Разбираю заметку…", 3.5},
    {"done", "Заметка готова — она в «Задачах»", 3.5},
    {"love", "", 2},
    {"surprised", "", 2},
    {"wink", "", 2},
    {"sleepy", "", 2},
    {"happy", "Ещё что-нибудь?", 2.5},
};

const char *const idleMoods[] = {"wink", "happy", "surprised", "love", "love", "wink"};

} // namespace

DesktopHelper::DesktopHelper(QObject *parent) : DesktopHelper(nullptr, parent) {}

DesktopHelper::DesktopHelper(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent)
    : QObject(parent), m_ear(new CommandListener(std::move(recogniser), this))
{
    m_hideTask.setSingleShot(true);
    connect(&m_hideTask, &Timer::timeout, this, [this] {
        if (auto work = std::exchange(m_hideWork, nullptr))
            work();
    });
    m_recordClock.setInterval(1000);
    connect(&m_recordClock, &Timer::timeout, this, [this] {
        if (m_panel.mood != QLatin1String("recording")) {
            m_recordClock.stop();
            return;
        }
        m_panel.reply = helperTexts::RecordingLine {m_recordFirst, m_recordSecond}.at(recordedSeconds());
        show();
    });
    m_companion.setSingleShot(true);
    connect(&m_companion, &Timer::timeout, this, [this] {
        if (auto step = std::exchange(m_companionStep, nullptr))
            step();
    });
    m_tutorialTask.setSingleShot(true);
    connect(&m_tutorialTask, &Timer::timeout, this, [this] {
        if (auto step = std::exchange(m_tutorialStep, nullptr))
            step();
    });
}

// The bridge's root object goes with the helper, while the application (and
// its windows) still exist; the plug-in's code stays mapped, since objects it
// made for others may outlive it.
DesktopHelper::~DesktopHelper()
{
    if (m_bridge && m_loader.isLoaded())
        m_loader.unload();
}

namespace {
QPointer<DesktopHelper> sharedHelper;
}

DesktopHelper *DesktopHelper::shared() { return sharedHelper; }
void DesktopHelper::setShared(DesktopHelper *helper) { sharedHelper = helper; }

QString DesktopHelper::pluginPath()
{
    // A start without the helper names another file, or none (empty).
    if (qEnvironmentVariableIsSet("DUNMAR_HELPER_PLUGIN"))
        return qEnvironmentVariable("DUNMAR_HELPER_PLUGIN");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/dunmar/plugins/DesktopBridge.so");
}

bool DesktopHelper::start(SettingsSuite *settings, const QString &path)
{
    if (m_bridge)
        return true;
    if (!QFileInfo(path).isFile()) {
        platform::log(QStringLiteral("настольный помощник: моста нет в приложении"));
        return false;
    }
    m_loader.setFileName(path);
    m_loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_loader.load()) {
        platform::log(QStringLiteral("настольный помощник: мост не загрузился — ") + m_loader.errorString());
        return false;
    }
    QObject *root = m_loader.instance();
    if (!root || qstrcmp(root->metaObject()->className(), "DesktopBridge") != 0) {
        platform::log(QStringLiteral("настольный помощник: в мосте нет класса"));
        return false;
    }
    QMetaObject::invokeMethod(root, "setShelfFolder", Q_ARG(QString, Paths::supportDir() + QStringLiteral("/PanelShelf")));
    return startWith(settings, root);
}

bool DesktopHelper::startWith(SettingsSuite *settings, QObject *bridge)
{
    if (m_bridge)
        return true;
    if (!bridge)
        return false;
    m_settings = settings;
    m_bridge = bridge;
    QMetaObject::invokeMethod(m_bridge, "setSettings", Q_ARG(QObject *, settings));
    connect(m_bridge, SIGNAL(action(QString)), this, SLOT(onAction(QString)));
    connect(m_bridge, SIGNAL(hotkey()), this, SLOT(onHotkey()));
    connect(m_bridge, SIGNAL(talk(int)), this, SLOT(onTalk(int)));
    connect(m_bridge, SIGNAL(diagnostics(QString)), this, SLOT(onDiagnostics(QString)));
    applyKeys();

    m_ear->onFinish = [self = QPointer(this)](const QString &text) {
        if (self)
            self->heardFinished(text);
    };
    connect(m_ear, &CommandListener::textChanged, this, [this] { liveHeard(m_ear->text()); });
    // The voice flow's phase and the alert as they stand now; their changes follow.
    if (m_port.voice)
        mirrorPhase(m_port.voice());
    if (m_port.alert)
        alertChanged(m_port.alert().id);

    const bool trust = trusted();
    platform::log(QStringLiteral("настольный помощник: готов, клавиша %1, доступ %2")
                      .arg(callKey())
                      .arg(trust ? QStringLiteral("есть") : QStringLiteral("нет")));
    if (!trust && m_settings && !m_settings->value(QStringLiteral("helperTrustAsked")).toBool()) {
        m_settings->setValue(QStringLiteral("helperTrustAsked"), true);
        QMetaObject::invokeMethod(m_bridge, "requestTrust");
    }
    return true;
}

int DesktopHelper::callKey() const { return helperKeys::callKey(m_settings); }
int DesktopHelper::talkKey() const { return helperKeys::talkKey(m_settings); }

void DesktopHelper::applyKeys()
{
    if (!m_bridge)
        return;
    QMetaObject::invokeMethod(m_bridge, "setHotkey", Q_ARG(int, callKey()));
    QMetaObject::invokeMethod(m_bridge, "setTalkKey", Q_ARG(int, talkKey()));
}

bool DesktopHelper::readFlag(const char *name) const
{
    if (!m_bridge)
        return false;
    const QVariant v = m_bridge->property(name);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool DesktopHelper::trusted() const { return readFlag("trusted"); }
bool DesktopHelper::visible() const { return readFlag("visible"); }

void DesktopHelper::show()
{
    if (!m_bridge)
        return;
    const QJsonObject look = m_port.look ? m_port.look() : QJsonObject();
    const QByteArray json = m_panel.toJson(look, m_port.strict && m_port.strict());
    if (json.isEmpty())
        return;
    QMetaObject::invokeMethod(m_bridge, "show", Q_ARG(QString, QString::fromUtf8(json)));
}

void DesktopHelper::hide()
{
    cancelListening();
    m_hideTask.stop();
    m_hideWork = nullptr;
    m_companion.stop();
    m_companionStep = nullptr;
    m_companionOn = false;
    if (!m_reminding.isEmpty()) {
        dismissReminder();
        m_panel.reply.clear();
        setChoices({});
    }
    m_panel.mood = QStringLiteral("idle");
    if (m_bridge)
        QMetaObject::invokeMethod(m_bridge, "hide");
}

// --- small helpers ---------------------------------------------------------

bool DesktopHelper::listening() const { return m_ear->listening(); }

void DesktopHelper::cancelListening()
{
    m_ear->bumpGeneration();
    if (m_ear->listening())
        m_ear->stop(true);
}

bool DesktopHelper::recording() const
{
    return m_port.voice && m_port.voice().phase == HelperVoice::Phase::Recording;
}

bool DesktopHelper::voiceBusy() const
{
    if (!m_port.voice)
        return false;
    const auto phase = m_port.voice().phase;
    return phase == HelperVoice::Phase::Recording || phase == HelperVoice::Phase::Processing;
}

bool DesktopHelper::english() const { return m_port.english && m_port.english(); }

void DesktopHelper::setChoices(QList<HelperChoice> choices)
{
    m_panel.choices = std::move(choices);
    if (m_panel.choices.isEmpty())
        m_pendingConfirm = nullptr;
}

void DesktopHelper::reset()
{
    m_resultOffered = false;
    m_panel.mood = QStringLiteral("idle");
    m_panel.heard.clear();
    m_panel.reply.clear();
    setChoices({});
    show();
}

// --- delayed settle and hide -------------------------------------------------

void DesktopHelper::settleLater(double seconds)
{
    m_hideWork = [this] {
        if (!listening() && !m_panel.busy())
            reset();
    };
    m_hideTask.start(ms(seconds));
}

void DesktopHelper::hideLater(double seconds)
{
    const bool hideAfter = std::exchange(m_hideAfterReminder, false);
    m_hideWork = [this, hideAfter] {
        if (!m_reminding.isEmpty() || listening() || m_panel.busy())
            return;
        if (hideAfter)
            hide();
        else
            reset();
    };
    m_hideTask.start(ms(seconds));
}

// --- the idle life -------------------------------------------------------------

void DesktopHelper::startCompanion()
{
    if (m_companionOn || !(m_port.mascotShown && m_port.mascotShown()))
        return;
    m_companionOn = true;
    m_companionCount = draw(14, 22);
    scheduleCompanion();
}

void DesktopHelper::scheduleCompanion()
{
    if (!m_companionOn)
        return;
    m_companionStep = [this] { companionTurn(); };
    m_companion.start(draw(8000, 15000));
}

void DesktopHelper::companionTurn()
{
    const QVariant shown = m_bridge ? m_bridge->property("visible") : QVariant();
    const bool up = shown.typeId() == QMetaType::Bool && shown.toBool();
    if (!up || m_panel.mood != QLatin1String("idle") || !m_panel.reply.isEmpty() || listening()) {
        scheduleCompanion();
        return;
    }
    if (--m_companionCount > 0) {
        const bool night = m_port.night && m_port.night();
        m_panel.mood = night ? QStringLiteral("sleepy") : QString::fromLatin1(idleMoods[draw(0, 5)]);
        show();
        m_companionStep = [this] {
            if (m_panel.reply.isEmpty() && !listening()) {
                m_panel.mood = QStringLiteral("idle");
                show();
            }
            scheduleCompanion();
        };
        m_companion.start(night ? 3000 : 2200);
        return;
    }
    const int next = draw(14, 22);
    m_panel.mood = QStringLiteral("happy");
    m_panel.reply = m_port.jokeLine ? m_port.jokeLine() : QString();
    show();
    settleLater(9);
    m_companionCount = next;
    scheduleCompanion();
}

qint64 DesktopHelper::recordedSeconds() const
{
    if (m_port.recordingSeconds)
        return qint64(m_port.recordingSeconds());
    return (Clock::instance().monotonicMs() - m_recordStart) / 1000;
}

void DesktopHelper::startRecordClock(const QString &first, const QString &second)
{
    m_recordStart = Clock::instance().monotonicMs();
    m_recordFirst = first;
    m_recordSecond = second;
    m_recordClock.start();
}

QCoro::Task<> DesktopHelper::playStates()
{
    QPointer<DesktopHelper> self(this);
    m_hideTask.stop();
    m_hideWork = nullptr;
    const quint64 run = ++m_statesRun;
    const QString key = helperKeys::keyName(callKey());
    for (const Frame &frame : stateFrames) {
        m_panel.mood = QString::fromLatin1(frame.mood);
        m_panel.reply = uiText(frame.reply).arg(key);
        m_panel.heard.clear();
        show();
        co_await sleepFor(ms(frame.seconds));
        if (!self)
            co_return;
        if (m_statesRun != run)
            break;
    }
    m_panel.mood = QStringLiteral("idle");
    m_panel.heard.clear();
    m_panel.reply.clear();
    show();
}

// --- the bridge's reports ------------------------------------------------------

// Each callback runs on a later turn, never inside a bridge call.
void DesktopHelper::onHotkey()
{
    QTimer::singleShot(0, this, [this] { summon(); });
}

void DesktopHelper::onTalk(int on)
{
    QTimer::singleShot(0, this, [this, on] { talk(on != 0); });
}

void DesktopHelper::onAction(const QString &text)
{
    QTimer::singleShot(0, this, [this, text] { handleAction(text); });
}

void DesktopHelper::onDiagnostics(const QString &line)
{
    platform::log(line);
}

void DesktopHelper::handleAction(const QString &text)
{
    using K = HelperAction::Kind;
    if (lessonAction(text))
        return;
    const HelperAction action = HelperAction::parse(text);
    const bool rec = recording();
    switch (action.kind) {
    case K::Choice:
        choose(action.argument);
        return;
    case K::NewShot:
    case K::Dragged:
        return;
    case K::ToTasks:
        hide();
        if (m_port.screenshotToTasks)
            m_port.screenshotToTasks(action.argument);
        return;
    case K::Dismiss:
        m_hideTask.stop();
        dismissReminder();
        m_panel.mood = QStringLiteral("idle");
        m_panel.heard.clear();
        m_panel.reply.clear();
        setChoices({});
        show();
        return;
    case K::Say:
        m_hideTask.stop();
        cancelListening();
        startCompanion();
        handleRequest(action.argument);
        return;
    default:
        break;
    }
    if (rec) {
        if (action.kind == K::Close) {
            discardRecording();
            return;
        }
        if (action.kind == K::Mic) {
            finishRecording();
            return;
        }
        if (action.kind == K::HoldStart || action.kind == K::HoldEnd)
            return;
    }
    switch (action.kind) {
    case K::Help:
        startLessons();
        return;
    case K::Mic:
        if (listening()) {
            cancelListening();
            m_panel.mood = QStringLiteral("idle");
            m_panel.heard.clear();
            m_panel.reply = uiText("Микрофон выключен. Я рядом");
            show();
            settleLater(4);
        } else {
            listen(true);
        }
        return;
    case K::HoldStart:
        if (!listening())
            listen(false);
        return;
    case K::HoldEnd:
        if (listening())
            m_ear->finish();
        return;
    case K::Open:
        hide();
        if (m_port.openAsk)
            m_port.openAsk();
        if (m_port.bringAppToFront)
            m_port.bringAppToFront();
        return;
    default:
        hide();
        return;
    }
}

void DesktopHelper::summon()
{
    platform::log(QStringLiteral("настольный помощник: двойное нажатие (слушает: %1, виден: %2)")
                      .arg(listening() ? QStringLiteral("true") : QStringLiteral("false"),
                           visible() ? QStringLiteral("true") : QStringLiteral("false")));
    Q_EMIT summoned();
    if (m_lesson) {
        finishLessons();
        return;
    }
    if (recording()) {
        finishRecording();
        return;
    }
    if (listening()) {
        m_ear->finish();
        return;
    }
    if (visible() && m_panel.mood != QLatin1String("thinking")) {
        hide();
        return;
    }
    const bool seen = m_settings && m_settings->value(QStringLiteral("helperTutorialSeen")).toBool();
    if (!seen) {
        startLessons();
        return;
    }
    m_hideTask.stop();
    setChoices({});
    startCompanion();
    m_panel.reply = helperTexts::greeting(helperKeys::keyName(talkKey()));
    m_panel.mood = QStringLiteral("idle");
    m_panel.heard.clear();
    show();
    settleLater(6);
}

void DesktopHelper::talk(bool pressed)
{
    if (m_lesson) {
        lessonAction(pressed ? QStringLiteral("talkStart") : QStringLiteral("talkEnd"));
        return;
    }
    if (recording())
        return;
    if (pressed && !listening())
        listen(false);
    else if (!pressed && listening())
        m_ear->finish();
}

void DesktopHelper::listen(bool greet)
{
    m_hideTask.stop();
    dropReminder();
    setChoices({});
    m_panel.heard.clear();
    const bool mascots = m_port.mascotShown && m_port.mascotShown();
    if (!greet) {
        m_panel.reply = uiText("Говорите — слушаю, пока держите. Отпустите — и я сделаю");
    } else if (mascots && m_port.greetingLine) {
        const bool night = m_port.night && m_port.night();
        m_panel.reply = m_port.greetingLine(night, Clock::instance().localNow().time().hour());
    } else {
        m_panel.reply = uiText("Слушаю");
    }
    m_panel.mood = QStringLiteral("listening");
    show();
    startCompanion();

    QStringList hints = m_port.names ? m_port.names() : QStringList();
    if (english())
        hints << QStringLiteral("meeting") << QStringLiteral("note") << QStringLiteral("remind me") << QStringLiteral("assign")
              << QStringLiteral("record");
    else
        hints << QStringLiteral("встречу") << QStringLiteral("заметку") << QStringLiteral("совещание") << QStringLiteral("напомни")
              << QStringLiteral("поручи");
    QTimer::singleShot(0, this, [this, hints] { QCoro::connect(startListening(hints), this, [] {}); });
}

QCoro::Task<> DesktopHelper::startListening(QStringList hints)
{
    QPointer<DesktopHelper> self(this);
    co_await m_ear->start(hints);
    if (!self || m_ear->error().isEmpty())
        co_return;
    const QString error = m_ear->error();
    platform::log(QStringLiteral("настольный помощник: не слушает — ") + error);
    if (m_lesson) {
        lessonListenFailed(error);
        co_return;
    }
    m_panel.mood = QStringLiteral("idle");
    m_panel.reply = error == uiText("Нужен доступ к распознаванию речи")
        ? uiText("Разрешите распознавание речи: Системные настройки → Конфиденциальность → Распознавание речи → Дунмар.")
        : error;
    // No speech model: its download is offered, on its page in the window.
    if (const QString offer = m_ear->modelOffer(); !offer.isEmpty())
        setChoices({HelperChoice{QStringLiteral("speechModel"), offer, true}});
    show();
    settleLater(m_panel.choices.isEmpty() ? 8 : 20);
}

void DesktopHelper::liveHeard(const QString &text)
{
    if (m_panel.mood != QLatin1String("listening"))
        return;
    if (!text.isEmpty())
        m_panel.reply.clear();
    m_panel.heard = text;
    show();
}

void DesktopHelper::heardFinished(const QString &text)
{
    // Nothing said during the tour goes to the assistant.
    if (m_lesson) {
        if (lessonSpeaking())
            lessonHeard(text);
        return;
    }
    handleRequest(text);
}

void DesktopHelper::handleRequest(const QString &text)
{
    dropReminder();
    const QString request = text.trimmed();
    if (request.isEmpty()) {
        m_panel.mood = QStringLiteral("idle");
        m_panel.heard.clear();
        m_panel.reply.clear();
        show();
        return;
    }
    m_panel.heard = request;
    m_panel.mood = QStringLiteral("thinking");
    setChoices({});
    show();
    const QDateTime now = Clock::instance().now();
    if (!m_lastTalk.isValid() || m_lastTalk.secsTo(now) > historyGapSeconds)
        m_history.clear();
    QTimer::singleShot(0, this, [this, request] { QCoro::connect(runRequest(request), this, [] {}); });
}

QCoro::Task<> DesktopHelper::runRequest(QString text)
{
    QPointer<DesktopHelper> self(this);
    const HelperPort::History earlier = m_history.mid(qMax<qsizetype>(0, m_history.size() - historyPairs));
    AssistantReply reply = AssistantReply::failed(uiText("Ассистент недоступен"));
    if (m_port.runCommand)
        reply = co_await m_port.runCommand(text, earlier);
    if (!self)
        co_return;
    QString answer = reply.title;
    if (!reply.detail.isEmpty())
        answer += u' ' + reply.detail;
    m_history.append({text, answer});
    m_lastTalk = Clock::instance().now();
    if (m_panel.mood != QLatin1String("recording")) {
        co_await sleepFor(600);
        if (!self)
            co_return;
    }
    if (m_panel.mood == QLatin1String("recording") || voiceBusy())
        co_return;

    using K = AssistantReply::Kind;
    if (reply.kind == K::Choose && reply.confirmed) {
        m_panel.mood = QStringLiteral("idle");
        m_panel.reply = reply.title;
        setChoices({{QStringLiteral("confirm"), reply.confirm.isEmpty() ? uiText("Отправить") : reply.confirm, true},
                    {QStringLiteral("decline"), uiText("Отмена"), false}});
        m_pendingConfirm = reply.confirmed;
        show();
        settleLater(60);
        co_return;
    }
    m_panel.mood = reply.kind == K::Failed ? QStringLiteral("idle") : QStringLiteral("done");
    Timer::singleShot(2500, this, [this] {
        if (m_panel.mood == QLatin1String("done")) {
            m_panel.mood = QStringLiteral("idle");
            show();
        }
    });
    switch (reply.kind) {
    case K::Done:
        m_panel.reply = reply.detail.isEmpty() ? reply.title : reply.title + u'\n' + reply.detail;
        break;
    case K::Choose:
        m_panel.reply = (reply.confirm.isEmpty() ? reply.title : reply.confirm) + uiText(" — откройте Дунмар, чтобы выбрать.");
        break;
    default:
        m_panel.reply = reply.title;
        break;
    }
    show();
    settleLater(reply.kind == K::Answer ? 25 : 8);
}

void DesktopHelper::choose(const QString &id)
{
    auto action = std::exchange(m_pendingConfirm, nullptr);
    setChoices({});
    if (id == QLatin1String("remindDone") || id == QLatin1String("remindLater")) {
        const bool done = id == QLatin1String("remindDone");
        m_reminding.clear();
        if (done && m_port.completeReminder)
            m_port.completeReminder();
        if (!done && m_port.snoozeReminder)
            m_port.snoozeReminder();
        m_panel.mood = done ? QStringLiteral("done") : QStringLiteral("idle");
        m_panel.heard.clear();
        m_panel.reply = done ? uiText("Отметил в Напоминаниях") : uiText("Напомню через 10 минут");
        show();
        hideLater(2.5);
    } else if (id == QLatin1String("confirm")) {
        if (!action) {
            settleLater(0.5);
            return;
        }
        m_hideTask.stop();
        m_panel.mood = QStringLiteral("thinking");
        m_panel.reply.clear();
        show();
        QTimer::singleShot(0, this, [this, action] { QCoro::connect(runConfirmed(action), this, [] {}); });
    } else if (id == QLatin1String("decline")) {
        m_panel.mood = QStringLiteral("idle");
        m_panel.reply = uiText("Не отправляю");
        show();
        settleLater(3);
    } else if (id == QLatin1String("add")) {
        const HelperVoice voice = m_port.voice ? m_port.voice() : HelperVoice();
        const int count = voice.note ? int(voice.note->tasks.size()) : 0;
        if (m_port.addResultTasks)
            m_port.addResultTasks();
        m_panel.mood = QStringLiteral("done");
        m_panel.reply = helperTexts::added(count, english());
        show();
        settleLater(6);
    } else if (id == QLatin1String("open")) {
        if (m_port.openVoiceSheet)
            m_port.openVoiceSheet();
        if (m_port.bringAppToFront)
            m_port.bringAppToFront();
        hide();
    } else if (id == QLatin1String("speechModel")) {
        m_ear->takeModelOffer();
        if (m_port.openSpeechModelPage)
            m_port.openSpeechModelPage();
        if (m_port.bringAppToFront)
            m_port.bringAppToFront();
        hide();
    } else if (id == QLatin1String("plan")) {
        const QString meeting = m_port.voice ? m_port.voice().meetingId : QString();
        if (!meeting.isEmpty() && m_port.openPlan)
            m_port.openPlan(meeting);
        if (m_port.bringAppToFront)
            m_port.bringAppToFront();
        hide();
    } else {
        settleLater(0.5);
    }
}

QCoro::Task<> DesktopHelper::runConfirmed(std::function<QCoro::Task<AssistantReply>()> action)
{
    QPointer<DesktopHelper> self(this);
    const AssistantReply reply = co_await action();
    if (!self)
        co_return;
    m_panel.mood = reply.kind == AssistantReply::Kind::Failed ? QStringLiteral("idle") : QStringLiteral("done");
    m_panel.reply = reply.detail.isEmpty() ? reply.title : reply.title + u'\n' + reply.detail;
    show();
    settleLater(8);
}

void DesktopHelper::finishRecording()
{
    m_recordClock.stop();
    m_panel.mood = QStringLiteral("thinking");
    m_panel.reply = uiText("Заканчиваю запись…");
    show();
    QTimer::singleShot(0, this, [this] {
        if (m_port.stopRecording)
            m_port.stopRecording();
    });
}

void DesktopHelper::discardRecording()
{
    m_recordClock.stop();
    const HelperVoice voice = m_port.voice ? m_port.voice() : HelperVoice();
    if (voice.kind == VoiceKind::Note) {
        if (m_port.cancelRecording)
            m_port.cancelRecording();
        m_panel.reply = uiText("Заметку не сохраняю");
    } else {
        QTimer::singleShot(0, this, [this] {
            if (m_port.finishWithoutAnalysis)
                m_port.finishWithoutAnalysis();
        });
        m_panel.reply = uiText("Совещание сохранено без разбора — разобрать можно в «Планах»");
    }
    m_panel.mood = QStringLiteral("idle");
    show();
    m_hideWork = [this] { hide(); };
    m_hideTask.start(3000);
}

// --- the voice flow and reminders --------------------------------------------

void DesktopHelper::mirrorPhase(const HelperVoice &voice)
{
    if (!m_bridge)
        return;
    if (m_voiceSeen && voice == m_voice)
        return;
    const bool samePhase = m_voiceSeen && voice.phase == m_voice.phase;
    m_voiceSeen = true;
    m_voice = voice;
    if (samePhase)
        return;
    const bool note = voice.kind == VoiceKind::Note;
    using P = HelperVoice::Phase;
    switch (voice.phase) {
    case P::Recording: {
        m_hideTask.stop();
        dropReminder();
        startCompanion();
        const auto line = helperTexts::recordingLine(voice.kind, helperKeys::keyName(callKey()));
        m_panel.mood = QStringLiteral("recording");
        m_panel.heard.clear();
        m_recordClock.stop();
        startRecordClock(line.first, line.second);
        m_panel.reply = line.at(recordedSeconds());
        show();
        return;
    }
    case P::Processing:
        m_recordClock.stop();
        m_panel.mood = QStringLiteral("thinking");
        m_panel.reply = note ? uiText("Разбираю заметку…") : uiText("Разбираю совещание…");
        show();
        return;
    case P::Result:
        m_recordClock.stop();
        m_panel.mood = QStringLiteral("done");
        if (note && voice.note) {
            m_panel.reply = helperTexts::noteReply(voice.note->summary, voice.note->tasks);
            setChoices(helperTexts::noteChoices(int(voice.note->tasks.size())));
            show();
            m_resultOffered = true;
            m_hideTask.stop();
            m_hideWork = nullptr;
            return;
        }
        m_panel.reply = note ? uiText("Заметка разобрана") : uiText("План готов — он в «Планах»");
        setChoices(note ? QList<HelperChoice> {{QStringLiteral("open"), uiText("Открыть в Дунмаре"), true}}
                        : QList<HelperChoice> {{QStringLiteral("plan"), uiText("Открыть план"), true},
                                               {QStringLiteral("ok"), uiText("Понятно"), false}});
        show();
        m_resultOffered = true;
        settleLater(30);
        return;
    case P::Idle:
        // The result taken or dismissed in the window: its offer here is stale.
        if (m_resultOffered && !listening() && !m_panel.busy()) {
            m_hideTask.stop();
            m_hideWork = nullptr;
            reset();
        }
        return;
    case P::Failed:
        m_recordClock.stop();
        m_panel.mood = QStringLiteral("idle");
        m_panel.heard.clear();
        m_panel.reply = voice.failure;
        setChoices(voice.modelOffer.isEmpty() ? QList<HelperChoice>()
                                              : QList<HelperChoice> {{QStringLiteral("speechModel"), voice.modelOffer, true}});
        show();
        m_resultOffered = true;
        settleLater(30);
        return;
    }
}

bool DesktopHelper::showReminder(const AppAlert &alert)
{
    if (!m_bridge || m_lesson || listening() || recording() || m_panel.busy())
        return false;
    if (m_reminding.isEmpty())
        m_hideAfterReminder = !visible();
    m_reminding = alert.id;
    m_hideTask.stop();
    m_hideWork = nullptr;
    m_panel.heard.clear();
    setChoices({{QStringLiteral("remindDone"), uiText("Готово"), true}, {QStringLiteral("remindLater"), uiText("+10 мин"), false}});
    m_panel.reply = uiText("Напоминание · %1\n%2").arg(alert.time, alert.title);
    m_panel.mood = QStringLiteral("surprised");
    show();
    platform::log(QStringLiteral("настольный помощник: напоминание"));
    return true;
}

void DesktopHelper::alertChanged(const QString &id)
{
    if (!m_bridge)
        return;
    if (m_alertSeen && id == m_alertId)
        return;
    m_alertSeen = true;
    m_alertId = id;
    if (m_reminding.isEmpty() || id == m_reminding)
        return;
    m_reminding.clear();
    setChoices({});
    m_panel.mood = QStringLiteral("idle");
    m_panel.reply.clear();
    show();
    hideLater(0.3);
}

void DesktopHelper::dismissReminder()
{
    if (m_reminding.isEmpty())
        return;
    m_reminding.clear();
    m_hideAfterReminder = false;
    if (m_port.alert && m_port.setAlert && m_port.alert().helper)
        m_port.setAlert({});
}

void DesktopHelper::dropReminder()
{
    if (m_reminding.isEmpty())
        return;
    m_reminding.clear();
    m_hideAfterReminder = false;
    if (m_port.alert && m_port.setAlert) {
        AppAlert alert = m_port.alert();
        if (alert.helper) {
            alert.helper = false;
            m_port.setAlert(alert);
        }
    }
}

} // namespace dunmar
