// Where signals from outside enter the model: notification taps, the push
// token, links, and the voice flow's notices and finished analyses.
#include "model/AppModel.h"

#include "team/IncomingTasks.h"
#include "voiceflow/CallPeerName.h"
#include "voiceflow/VoiceFlow.h"

#include <QFileInfo>
#include <QUrlQuery>

#include "kit/Haptics.h"
#include "kit/ShellPages.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
#include "cloud/DunmarCloud.h"
#include "people/ContactImport.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "projects/BoardSync.h"
#include "calls/CallManager.h"

#include <QPointer>

namespace dunmar {

namespace {
const QString kPushToken = QStringLiteral("pushToken");
const QString kPushAccount = QStringLiteral("pushAccount");
} // namespace

void AppModel::handleNotificationRoute(const QString &route, const QString &ticket, bool video)
{
    if (route.startsWith(QLatin1String("call:"))) {
        // The screen stays; the engine rings, brings its call back or notes a missed one.
        if (auto *calls = calls::CallManager::shared())
            calls->noteMissedCall(route.mid(5), ticket.isEmpty() ? std::nullopt : std::optional<QString>(ticket), video);
        return;
    }
    setScreen(AppScreen::of(AppScreen::Kind::App));
    if (route.startsWith(QLatin1String("chat:"))) {
        chatRoomToOpen() = route.mid(5);
        setChatOpen(true);
    } else if (route == QLatin1String("support")) {
        setSupportOpen(true);
    } else if (route == QLatin1String("brief")) {
        setBriefingOpen(true);
    } else if (route == QLatin1String("supportInbox")) {
        setSupportInboxOpen(true);
    } else if (route == QLatin1String("team")) {
        setTab(AppTab::Value::Team);
    } else if (route == QLatin1String("tasks")) {
        setTab(AppTab::Value::Tasks);
        setShowProjects(false);
    } else if (route == QLatin1String("weekReport")) {
        setTab(AppTab::Value::Tasks);
        setShowProjects(false);
        setDesk(AppDesk::of(AppDesk::Kind::Tab));
        if (offers(QStringLiteral("cover.weekReport")))
            m_nav->setWeekReportRoute(true);
    } else if (route == QLatin1String("recording")) {
        if ((voiceIsBusy && voiceIsBusy()) || (voiceShowsResult && voiceShowsResult()))
            setSheet(AppSheet::of(AppSheet::Kind::Voice));
    }
}

void AppModel::showNoticeWithDetail(const QString &icon, const QString &text, const QString &detail)
{
    showNotice(icon, detail.isEmpty() ? text : text + QStringLiteral(" · ") + detail);
}

void AppModel::announceVoiceResult(VoiceKind kind, const QString &body, const QUuid &meeting)
{
    NotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    switch (kind) {
    case VoiceKind::Note:
        request.title = uiText("Заметка разобрана");
        break;
    case VoiceKind::Meeting:
        request.title = uiText("План готов");
        break;
    case VoiceKind::Call:
        request.title = uiText("Разговор разобран");
        break;
    }
    request.body = body;
    request.sound = true;
    if (meeting.isNull())
        request.userInfo.insert(QStringLiteral("open"), QStringLiteral("recording"));
    else
        request.userInfo.insert(QStringLiteral("meeting"), meeting.toString(QUuid::WithoutBraces).toUpper());
    NotificationCenter::shared().add(request);

    if (m_nav->sheet().kind != AppSheet::Kind::Voice && voiceShowsResult && voiceShowsResult())
        setSheet(AppSheet::of(AppSheet::Kind::Voice));
}

// No push service feeds this on the desktop; the operation stands ready for one.
QCoro::Task<> AppModel::registerPushToken(QString token)
{
    QPointer<AppModel> self(this);
    SettingsSuite *suite = standardSuite();
    if (suite->stringValue(kPushToken) == token && suite->stringValue(kPushAccount) == m_cloud->account())
        co_return;
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud->isConfigured())
        co_return;
    QJsonObject body;
    body.insert(QStringLiteral("token"), token);
    body.insert(QStringLiteral("sandbox"), false);
    const auto result = co_await cloud->call(QStringLiteral("pushToken"), body);
    // Stored only after a reply, so the next hand-over tries again.
    if (!self || !cloud || !result.reply)
        co_return;
    suite->setValue(kPushToken, token);
    if (const auto account = cloud->account())
        suite->setValue(kPushAccount, *account);
    else
        suite->remove(kPushAccount);
}

bool AppModel::offers(const QString &view)
{
    return ViewRegistry::shared()->has(view);
}

void AppModel::handleURL(const QUrl &url)
{
    // Links are told apart by their kind only: their codes never reach the log.
    const auto ignore = [](const QString &what) { platform::log(QStringLiteral("ссылка: не открыта — ") + what); };

    // A chat invitation asks first; the back end then makes the room.
    if (const auto code = DunmarCloud::parseChatLink(url)) {
        if (!offers(QStringLiteral("desk.messages")))
            return ignore(QStringLiteral("приглашение в переписку, нет вида desk.messages"));
        QPointer<AppModel> self(this);
        askConfirmation(uiText("Начать переписку?"),
                        uiText("Тот, кто прислал ссылку, сможет писать вам и звонить в Дунмаре."), uiText("Начать"),
                        [self, code = *code] {
                            if (self)
                                QCoro::connect(self->acceptChatInvite(code), self.data(), [] {});
                        });
        return;
    }
    if (const auto nick = DunmarCloud::parseNickLink(url)) {
        if (!offers(QStringLiteral("cover.nickFind")))
            return ignore(QStringLiteral("ссылка на человека, поиска по нику нет"));
        setScreen(AppScreen::of(AppScreen::Kind::App));
        return openNickFind(*nick);
    }
    // A board or a task is named by the back end before the question.
    if (const auto code = DunmarCloud::parseBoardLink(url))
        return QCoro::connect(askToJoinBoard(*code), this, [] {});
    if (const auto code = DunmarCloud::parseTaskLink(url))
        return QCoro::connect(askToTakeTask(*code), this, [] {});
    const bool web = (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                     && DunmarCloud::webHosts().contains(url.host());
    const bool teamLink = web && url.path().section(QLatin1Char('/'), 1, 1) == QLatin1String("j");
    if (teamLink || (url.scheme() == QLatin1String("dunmar") && url.host() == QLatin1String("join"))) {
        const QString code = teamLink ? url.path().section(QLatin1Char('/'), 2, 2)
                                      : QUrlQuery(url).queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded);
        if (code.isEmpty())
            return ignore(QStringLiteral("приглашение в команду без кода"));
        // A code that cannot be one goes nowhere, not even to the back end.
        if (!DunmarCloud::isTeamCode(code))
            return ignore(QStringLiteral("приглашение в команду с негодным кодом"));
        QCoro::connect(askToJoinTeam(code), this, [] {});
        return;
    }

    if (url.scheme() != QLatin1String("dunmar")) {
        if (url.isLocalFile() && isContactFile(url.toLocalFile()))
            return importOpenedContacts(url.toLocalFile(), m_nav);
        if (url.isLocalFile()) {
            // An audio file opened with the program: a call to analyse.
            QFileInfo file(url.toLocalFile());
            if (!file.isFile())
                return ignore(QStringLiteral("файл записи не найден"));
            QCoro::connect(analyzeCallRecording(file.absoluteFilePath(), callPeerName(file.absoluteFilePath())), this, [] {});
        }
        return;
    }

    const QString host = url.host();
    // Each screen host and the view it needs; a link whose view no area
    // offers changes nothing, so the window never shows an empty page.
    const auto need = [&](const QString &view) {
        if (offers(view))
            return true;
        ignore(host + QStringLiteral(": нет вида ") + view);
        return false;
    };
    const auto showTab = [this, &need](AppTab::Value tab) {
        if (!need(ShellPages::tabView(tab)))
            return false;
        setScreen(AppScreen::of(AppScreen::Kind::App));
        setDesk(AppDesk::of(AppDesk::Kind::Tab));
        setTab(tab);
        return true;
    };
    const auto showVoiceSheet = [this, &need] {
        if (!need(QStringLiteral("sheet.voice")))
            return;
        setScreen(AppScreen::of(AppScreen::Kind::App));
        setSheet(AppSheet::of(AppSheet::Kind::Voice));
    };
    const bool busy = voiceIsBusy && voiceIsBusy();
    const bool showsResult = voiceShowsResult && voiceShowsResult();

    if (host == QLatin1String("today") || host == QLatin1String("tasks") || host == QLatin1String("progress")
        || host == QLatin1String("week")) {
        if (showTab(AppTab::Value::Tasks))
            setShowProjects(false);
        if (host == QLatin1String("week") && need(QStringLiteral("cover.weekReport")))
            m_nav->setWeekReportRoute(true);
    } else if (host == QLatin1String("reminders")) {
        showTab(AppTab::Value::Reminders);
    } else if (host == QLatin1String("plans")) {
        showTab(AppTab::Value::Plans);
    } else if (host == QLatin1String("team")) {
        showTab(AppTab::Value::Team);
    } else if (host == QLatin1String("messages")) {
        if (need(QStringLiteral("desk.messages")))
            setChatOpen(true);
    } else if (host == QLatin1String("brief")) {
        if (need(QStringLiteral("desk.briefing")))
            setBriefingOpen(true);
    } else if (host == QLatin1String("assistant")) {
        if (need(QStringLiteral("desk.assistant")))
            setAskOpen(true);
    } else if (host == QLatin1String("developer")) {
        if (need(QStringLiteral("desk.developer")))
            showDesk(AppDesk::of(AppDesk::Kind::Developer));
    } else if (host == QLatin1String("recording") || host == QLatin1String("open")) {
        if (busy || showsResult)
            showVoiceSheet();
    } else if (host == QLatin1String("note") || host == QLatin1String("meeting")) {
        // The recording shows in the voice sheet: without it, nothing starts.
        if (!need(QStringLiteral("sheet.voice")))
            return;
        if (busy)
            return showVoiceSheet();
        // Another program asked: the microphone opens only on the user's yes.
        const bool note = host == QLatin1String("note");
        QPointer<AppModel> self(this);
        askConfirmation(uiText("Начать запись?"),
                        note ? uiText("Дунмар начнёт запись заметки по ссылке из другого приложения.")
                             : uiText("Дунмар начнёт запись совещания по ссылке из другого приложения."),
                        uiText("Начать"), [self, note] {
                            // A recording that began meanwhile goes on alone.
                            if (self && !(self->voiceIsBusy && self->voiceIsBusy()))
                                QCoro::connect(self->startFromShortcut(note ? VoiceKind::Note : VoiceKind::Meeting),
                                               self.data(), [](bool) {});
                        });
    } else if (host == QLatin1String("plan")) {
        const QUuid id = QUuid::fromString(url.path().section(QLatin1Char('/'), -1));
        if (!id.isNull() && need(QStringLiteral("screen.plan"))) {
            setPlanTab(PlanTab::Value::Plan);
            openMeetingPlan(id);
        }
    } else if (host == QLatin1String("call")) {
        // A call minimised to the background comes back; with none, nothing happens.
        auto *calls = calls::CallManager::shared();
        if (!calls || calls->phase().kind == calls::CallPhase::Kind::Idle)
            return ignore(QStringLiteral("call: звонка нет"));
        calls->setMinimized(false);
    } else if (host == QLatin1String("helper")) {
        // Another program asked: the helper listens only on the user's yes.
        if (!(helperLive && helperLive()))
            return ignore(QStringLiteral("helper: помощник не запущен"));
        QPointer<AppModel> self(this);
        askConfirmation(uiText("Начать запись?"),
                        uiText("Помощник Дунмара начнёт слушать микрофон по ссылке из другого приложения."),
                        uiText("Начать"), [self] {
                            if (self && self->helperListen)
                                self->helperListen();
                        });
    } else {
        ignore(QStringLiteral("неизвестная ссылка"));
    }
}

QCoro::Task<> AppModel::acceptChatInvite(QString code)
{
    QPointer<AppModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    std::optional<DunmarCloud::ChatAccepted> accepted;
    if (cloud)
        accepted = co_await cloud->chatAcceptRoom(code);
    if (!self)
        co_return;
    if (!accepted) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        showNotice(QStringLiteral("exclamationmark.triangle"), error.isEmpty() ? uiText("Приглашение не открылось") : error);
        co_return;
    }
    Haptics::shared()->mediumImpact();
    // The room by its id where the back end names it; the list then names it
    // as it names every room. Otherwise by its title.
    if (accepted->room && !accepted->room->isEmpty())
        chatRoomToOpen() = *accepted->room;
    else
        setChatWith(accepted->title);
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setChatOpen(true);
}

} // namespace dunmar
