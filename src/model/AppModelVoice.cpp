// The voice flow and the speech models of the app model, and what the flow
// reaches of the rest through its hooks.
#include "model/AppModel.h"

#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "cloud/NetStatus.h"
#include "llm/CloudConsent.h"
#include "llm/LiteDownloader.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotLook.h"
#include "mascot/MascotStage.h"
#include "model/UserSettings.h"
#include "briefings/progress/Award.h"
#include "briefings/progress/DoneDays.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/WallTime.h"
#include "platform/hub/ModelHub.h"
#include "reminders/CalendarStore.h"
#include "speech/SpeechModels.h"
#include "voiceflow/CommandSpeech.h"
#include "team/TeamStore.h"
#include "meetings/CallCapture.h"
#include "meetings/MeetingStore.h"
#include "voiceflow/CallPeerName.h"
#include "voiceflow/InboxImport.h"
#include "voiceflow/OwnServer.h"
#include "voiceflow/SpeechHooks.h"
#include "voiceflow/VoiceResult.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>

#include "meetings/MinutesPdf.h"
#include "plans/PlanHost.h"
#include "plans/QuoteRecognition.h"
#include "platform/Timer.h"

namespace dunmar {

CallCapture *AppModel::callCapture() const { return &CallCapture::shared(); }

void AppModel::makePlanHost()
{
    m_planHost = new PlanHost(this);
    QPointer<AppModel> self(this);
    m_planHost->hooks.summaryText = [self](const Meeting &meeting) {
        return self ? self->meetingSummaryText(meeting) : QString();
    };
    m_planHost->hooks.writeFollowUpEmail = [self](Meeting meeting) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->writeFollowUpEmail(std::move(meeting));
    };
    m_planHost->hooks.deleteMeeting = [self](const QUuid &id) {
        if (self)
            self->deleteMeeting(id);
    };
    m_planHost->hooks.celebrateDone = [self] {
        if (self)
            self->celebrateDone();
    };
    // Plan-task reminders at the user's remind hour; off: all-day.
    m_planHost->hooks.remindMinutes = [self]() -> std::optional<qint64> {
        if (!self)
            return std::nullopt;
        if (const auto hour = UserSettings::remindHourValue(self->m_settings->remindHour()))
            return qint64(*hour) * 60;
        return std::nullopt;
    };
    // The coming meetings: recording one, its preparation brief.
    m_planHost->hooks.recordMeeting = [self](const CalendarEvent &event) {
        if (self)
            self->prepareMeetingRecording(event);
    };
    m_planHost->hooks.briefFacts = [self](const QStringList &attendees, const QString &title) {
        return self ? self->personBriefText(attendees, title) : QStringList();
    };
    m_planHost->hooks.meetingBrief = [self](CalendarEvent event) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->meetingBrief(event.title, event.start, event.people);
    };
    m_planHost->hooks.myName = [self] { return self ? self->m_settings->myName() : QString(); };
    // The brief's facts follow the stores they come from.
    connect(m_meetings, &MeetingStore::meetingsChanged, m_planHost, &PlanHost::briefFactsChanged);
    connect(m_team, &TeamStore::itemsChanged, m_planHost, &PlanHost::briefFactsChanged);
    connect(m_people, &PeopleStore::peopleChanged, m_planHost, &PlanHost::briefFactsChanged);
    // Protocols exported a day ago or earlier go.
    pruneMinutesExports();
}

std::optional<CalendarEvent> AppModel::briefEvent() const
{
    return m_planHost->briefEvent();
}

void AppModel::setBriefEvent(const std::optional<CalendarEvent> &event)
{
    m_planHost->setBriefEvent(event);
}

QCoro::Task<> AppModel::prepareSpeechModels()
{
    QPointer<SpeechModels> models(m_speechModels);
    co_await models->prepare();
    if (models)
        co_await models->warmUp();
}

QObject *AppModel::speechModelsObject() const
{
    return m_speechModels;
}

void AppModel::makeVoiceFlow()
{
    auto *hub = new ModelHub(this);
    LiteDownloader::trustTestAuthority(*hub, {SpeechModels::hubBase()});
    m_speechModels = new SpeechModels(standardSuite(), hub, WiFiGate::shared(), this);
    // A model that turns ready later (downloaded from the settings page) is
    // warmed up then; the warm-up runs once per installation.
    connect(m_speechModels, &SpeechModels::whisperChanged, this, [this] {
        if (m_speechModels->whisper().kind == SpeechModelState::Kind::Ready)
            QCoro::connect(m_speechModels->warmUp(), this, [] {});
    });
    m_voice = new VoiceFlow(standardSuite(), m_tasks, m_meetings, std::make_unique<MicrophoneRecorder>(), this);
    m_voice->speech()->setFactory(whisperLiveFactory(m_speechModels, appLanguageIsEnglish));
    CommandRecogniser::setMaker([models = QPointer<SpeechModels>(m_speechModels)] { return CommandSpeech::forModels(models); });
    TaskSourceModel::setRecogniserSource(quoteRecogniserSource(m_speechModels, appLanguageIsEnglish));
    QPointer<AppModel> self(this);
    VoiceHooks &h = m_voice->hooks;
    useSpeechModels(h, m_speechModels);
    analyzeWaitingWhenReady(m_voice, m_speechModels);
    h.preferences = [self] {
        if (!self)
            return VoicePreferences{};
        const UserSettings *s = self->m_settings;
        return VoicePreferences{s->fillers(), s->removeFillers(), s->engine() == UserSettings::Engine::Server,
                                s->serverURL(), s->vocabulary()};
    };
    h.toast = [self](const QString &symbol, const QString &title, const QString &detail) {
        if (self)
            self->showNoticeWithDetail(symbol, title, detail);
    };
    h.finished = [self](VoiceKind kind, const QString &text, const std::optional<QUuid> &meeting) {
        if (self)
            self->announceVoiceResult(kind, text, meeting.value_or(QUuid()));
    };
    // The people's names and the calendar's titles; the team and the
    // projects join here when they offer words.
    h.extraWords = [self] {
        QStringList words;
        if (!self)
            return words;
        for (const QString &name : self->knownNames())
            for (const QString &part : name.split(u' ', Qt::SkipEmptyParts))
                if (part.size() >= 3 && !words.contains(part))
                    words.append(part);
        const auto &events = self->m_calendar->upcoming();
        for (qsizetype i = 0; i < events.size() && i < 10; ++i)
            if (!events[i].title.isEmpty() && !words.contains(events[i].title))
                words.append(events[i].title);
        return words;
    };
    // Keeping the machine awake during an analysis: the shell's keep-alive.
    h.englishApp = appLanguageIsEnglish;
    h.ownServer = [](QString path, QString server) { return transcribeOnOwnServer(path, server, appLanguageIsEnglish()); };
    h.unmetered = [] { return WiFiGate::shared()->unmetered(); };
    h.ownModel = [self]() -> std::optional<VoiceTextModel> {
        OwnModel *own = self ? self->ownModelInUse() : nullptr;
        if (!own)
            return std::nullopt;
        return VoiceTextModel{own, OwnModel::title(own->provider()), [own = QPointer<OwnModel>(own)] {
                                  return own ? own->lastErrorText() : QString();
                              }};
    };
    h.cloudAvailable = [self] { return self && self->m_cloud->isAvailable(); };
    h.reachable = [self] { return self && NetStatus::shared()->reachableFor(self->m_cloud->rootURL()); };
    h.cloudConsent = []() -> QCoro::Task<bool> {
        const bool allowed = co_await CloudConsent::shared()->ask();
        co_return allowed;
    };
    h.mayUseCloud = [] { return CloudConsent::shared()->mayUseCloud(); };
    h.explainDeviceOnly = [] { CloudConsent::shared()->explainDeviceOnly(); };
    h.cloudModel = [self]() -> std::optional<VoiceTextModel> {
        if (!self)
            return std::nullopt;
        DunmarCloud *cloud = self->m_cloud;
        return VoiceTextModel{cloud, {}, [cloud = QPointer<DunmarCloud>(cloud)] { return cloud ? cloud->lastErrorText() : QString(); }};
    };
    h.refreshCloud = [self]() -> QCoro::Task<> {
        if (!self || !NetStatus::shared()->reachableFor(self->m_cloud->rootURL()) || !self->m_cloud->isConfigured())
            co_return;
        if (self->m_cloud->account()) {
            co_await self->m_cloud->refreshAccount();
            if (self && self->m_cloud->lastError())
                platform::log(QStringLiteral("облако перед разбором: ") + *self->m_cloud->lastError());
        } else {
            co_await self->m_cloud->registerDevice();
        }
    };
    h.lite = [self]() -> TextModel * {
        return self && self->m_localModel->isAvailable() ? self->m_localModel : nullptr;
    };
    h.loadLite = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->m_localModel->load();
    };
    h.setLiteWords = [self](std::function<void(int)> words) {
        if (self)
            self->m_localModel->onWords = std::move(words);
    };
    voiceShowsResult = [self] { return self && self->m_voice->phase().kind == VoicePhase::Kind::Result; };
    voiceIsBusy = [self] { return self && self->m_voice->isBusy(); };
    // The second track of a meeting: the shared call capture, made on the
    // first meeting.
    h.callTrack.start = [](const QUuid &recording, VoiceCallTrack::Toast toast) {
        CallCapture::shared().start(recording, std::move(toast));
    };
    h.callTrack.pause = [] { CallCapture::shared().pause(); };
    h.callTrack.resume = [] { CallCapture::shared().resume(); };
    h.callTrack.finish = [](QString file) -> QCoro::Task<bool> {
        auto finishing = CallCapture::shared().finish(file);
        const bool mixed = co_await finishing;
        co_return mixed;
    };
    h.callTrack.cancel = [] { CallCapture::shared().cancel(); };
    // The sheet opens by itself once the flow records or a run ends.
    connect(m_voice, &VoiceFlow::phaseChanged, this, &AppModel::voiceMoodChanged);
    m_moodWatch = new MomentWatch(this);
    connect(m_moodWatch, &MomentWatch::reached, this, [this] {
        watchMoodHours();
        Q_EMIT voiceMoodChanged();
    });
    watchMoodHours();
    connect(m_voice, &VoiceFlow::phaseChanged, this, [self] {
        if (!self)
            return;
        const auto kind = self->m_voice->phase().kind;
        if (kind == VoicePhase::Kind::Recording && self->offers(QStringLiteral("sheet.voice")))
            self->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    });
}

void AppModel::importInbox()
{
    const bool analyse = m_settings->callAuto();
    if (!hasInboxFile(Paths::inboxDir()) || (analyse && m_voice->isBusy()))
        return;
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setTab(AppTab::Value::Plans);
    QPointer<AppModel> self(this);
    QCoro::connect(importFromInbox(*m_voice, Paths::inboxDir(), analyse), this, [self, analyse] {
        if (self && analyse && self->m_voice->phase().kind != VoicePhase::Kind::Idle)
            self->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    });
}

void AppModel::recoverRecording()
{
    if (const auto text = m_voice->recoverInterrupted()) {
        m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
        m_nav->setTab(AppTab::Value::Plans);
        showNotice(QStringLiteral("waveform.badge.exclamationmark"), *text);
    }
}

void AppModel::prepareMeetingRecording(const CalendarEvent &event)
{
    m_voice->plannedTitle = event.title;
    for (const QString &name : event.people) {
        if (m_people->findByName(name))
            continue;
        Person person;
        person.id = QUuid::createUuid();
        person.name = name.trimmed();
        if (person.name.isEmpty())
            continue;
        person.createdAt = Clock::instance().now();
        m_people->insertFront(person); // saves
    }
    QPointer<AppModel> self(this);
    QCoro::connect(m_voice->start(VoiceKind::Meeting), this, [self] {
        if (self && self->m_voice->isRecording())
            self->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    });
}

void AppModel::recordCalendarMeeting(const QString &eventId)
{
    for (const CalendarEvent &event : m_calendar->upcoming())
        if (event.id == eventId) {
            prepareMeetingRecording(event);
            return;
        }
    platform::log(QStringLiteral("запись встречи: встречи нет в календаре"));
}

QCoro::Task<> AppModel::analyzeCallRecording(QString file, std::optional<QString> title)
{
    QPointer<AppModel> self(this);
    setScreen(AppScreen::of(AppScreen::Kind::App));
    // A call ends where it was placed, often the messages: the plans come forward.
    setDesk(AppDesk::of(AppDesk::Kind::Tab));
    setTab(AppTab::Value::Plans);
    {
        auto importing = m_voice->importCall(file, title);
        co_await importing;
    }
    // The sheet comes once the run has begun: a refused file only leaves its
    // notice, with no empty sheet flashing over it.
    if (self && self->m_voice->phase().kind != VoicePhase::Kind::Idle)
        self->setSheet(AppSheet::of(AppSheet::Kind::Voice));
}

QCoro::Task<> AppModel::saveCallRecording(QString file, std::optional<QString> title)
{
    QPointer<AppModel> self(this);
    VoiceFlow::ImportOutcome outcome = VoiceFlow::ImportOutcome::Busy;
    {
        auto saving = m_voice->saveCall(file, title);
        outcome = co_await saving;
    }
    if (self && outcome == VoiceFlow::ImportOutcome::Imported) {
        self->setDesk(AppDesk::of(AppDesk::Kind::Tab));
        self->setTab(AppTab::Value::Plans);
    }
}

void AppModel::importCallFile(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    const QString path = file.toLocalFile();
    const std::optional<QString> title = callPeerName(path);
    if (m_voice->canImport())
        QCoro::connect(analyzeCallRecording(path, title), this, [] {});
    else
        QCoro::connect(saveCallRecording(path, title), this, [] {});
}

QStringList AppModel::callFileFilters() const
{
    QStringList patterns;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes())
        if (type.name().startsWith(QLatin1String("audio/")))
            for (const QString &glob : type.globPatterns())
                if (!patterns.contains(glob))
                    patterns << glob;
    patterns.sort();
    return {uiText("Звук") + QStringLiteral(" (") + patterns.join(u' ') + u')'};
}

QUrl AppModel::callPickFolder() const
{
    return QUrl::fromLocalFile(QDir::homePath());
}

void AppModel::acceptVoiceResult()
{
    dunmar::acceptVoiceResult(*m_voice, *m_nav, offers(QStringLiteral("screen.plan")));
}

void AppModel::deleteMeeting(const QUuid &id)
{
    const bool flowOnIt = m_voice->meetingID() == id
                          && (m_voice->isBusy() || m_voice->phase().kind == VoicePhase::Kind::Result);
    if (flowOnIt) {
        m_voice->cancel();
        if (sheet().kind == AppSheet::Kind::Voice)
            m_nav->closeSheet();
    }
    if (screen() == AppScreen::plan(id))
        setScreen(AppScreen::of(AppScreen::Kind::App));
    m_meetings->remove(id);
}

void AppModel::deleteMeeting(const QString &id)
{
    if (const auto parsed = parseMeetingId(id))
        deleteMeeting(*parsed);
}

QList<AssignSuggestion> AppModel::assignablePlanTasks() const
{
    return meetingAssignSuggestions(m_meetings->meetings(), m_team->delegatedPlanTasks());
}

MascotMood AppModel::voiceMoodFor(bool recording, bool processing, const std::optional<MascotMood> &cheer,
                                  const QTime &localTime)
{
    if (recording)
        return MascotMood::Listening;
    if (processing)
        return MascotMood::Thinking;
    if (cheer)
        return *cheer;
    return localTime.hour() >= 6 && localTime.hour() < 23 ? MascotMood::Idle : MascotMood::Sleepy;
}

MascotMood AppModel::voiceMood() const
{
    const VoicePhase::Kind phase = m_voice->phase().kind;
    return voiceMoodFor(phase == VoicePhase::Kind::Recording, phase == VoicePhase::Kind::Processing, m_petCheer,
                        Clock::instance().localNow().time());
}

void AppModel::watchMoodHours()
{
    const QDate today = Clock::instance().localNow().date();
    m_moodWatch->watch({wallTime(today, QTime(6, 0)), wallTime(today, QTime(23, 0))});
}

QString AppModel::voiceMoodName() const
{
    return rawName(voiceMood());
}

void AppModel::setPetCheer(const std::optional<MascotMood> &cheer)
{
    if (m_petCheer == cheer)
        return;
    m_petCheer = cheer;
    Q_EMIT voiceMoodChanged();
}

void AppModel::celebrateDone()
{
    // The desk mascot on stage is glad; the mascot counts the finished work
    // for its praise; the day counts for the streak; the awards received now
    // are kept under "awardsShown", and the first one not kept before is
    // announced. Before the first celebration ever nothing is kept, and
    // nothing is announced.
    MascotStage::shared()->react(MascotMood::Happy);
    MascotLife::shared()->reactToDone();
    SettingsSuite &suite = *standardSuite();
    markDoneDay(suite, Clock::instance().now());
    QStringList received;
    std::optional<Award> fresh;
    const std::optional<QStringList> shown = suite.stringListValue(QStringLiteral("awardsShown"));
    for (const Award &a : Award::all({m_tasks, m_reminders, m_meetings, m_team, m_people, &suite})) {
        if (!a.received())
            continue;
        received.append(a.id);
        if (shown && !fresh && !shown->contains(a.id))
            fresh = a;
    }
    suite.setValue(QStringLiteral("awardsShown"), QVariant(received).toList());
    if (fresh) {
        const QString text = uiText("Награда: %1 — %2").arg(fresh->title, fresh->text);
        QPointer<AppModel> self(this);
        Timer::singleShot(800, this, [self, text] {
            if (self)
                self->showNotice(QStringLiteral("rosette"), text);
        });
    }
    if (!m_cheerEnd) {
        m_cheerEnd = new Timer(this);
        m_cheerEnd->setSingleShot(true);
        connect(m_cheerEnd, &Timer::timeout, this, [this] { setPetCheer(std::nullopt); });
    }
    setPetCheer(MascotMood::Proud);
    m_cheerEnd->start(2000);
}

} // namespace dunmar
