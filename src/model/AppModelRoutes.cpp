// Where signals from outside enter the model: notification taps, the push
// token, links, and the voice flow's notices and finished analyses.
#include "model/AppModel.h"

#include "app/kit/UiText.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

namespace {
const QString kPushToken = QStringLiteral("pushToken");
const QString kPushAccount = QStringLiteral("pushAccount");
} // namespace

void AppModel::handleNotificationRoute(const QString &route, const QString &ticket, bool video)
{
    if (route.startsWith(QLatin1String("call:"))) {
        // The call engine's missed-call note (call id route.mid(5), ticket,
        // video) joins here with the calls engine; the screen stays.
        Q_UNUSED(ticket);
        Q_UNUSED(video);
        return;
    }
    setScreen(AppScreen::of(AppScreen::Kind::App));
    if (route.startsWith(QLatin1String("chat:"))) {
        chatRoomToOpen = route.mid(5);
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
        // Opening the week report itself joins here with the week report.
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

    if (m_sheet.kind != AppSheet::Kind::Voice && voiceShowsResult && voiceShowsResult())
        setSheet(AppSheet::of(AppSheet::Kind::Voice));
}

QCoro::Task<> AppModel::registerPushToken(QString token)
{
    SettingsSuite *suite = standardSuite();
    // The back-end client's account joins here; until then there is none.
    const std::optional<QString> account;
    if (suite->stringValue(kPushToken) == token && suite->stringValue(kPushAccount) == account)
        co_return;
    // Sending "pushToken" ({"token": token, "sandbox": false}) through the
    // back-end client joins here. The token and account are stored only after
    // a reply, so with no client nothing is stored and the next hand-over
    // tries again. No push service feeds this on the desktop.
    co_return;
}

void AppModel::handleURL(const QUrl &url)
{
    // Links that carry a code (chat invitations, nicknames, shared boards,
    // assignments, team invitations) join with the back-end client, and audio
    // files with the call-recording analysis of the voice flow.
    if (url.scheme() != QLatin1String("dunmar"))
        return;
    const QString host = url.host();
    const auto showTab = [this](AppTab::Value tab) {
        setScreen(AppScreen::of(AppScreen::Kind::App));
        setTab(tab);
    };
    const auto showVoiceSheet = [this] {
        setScreen(AppScreen::of(AppScreen::Kind::App));
        setSheet(AppSheet::of(AppSheet::Kind::Voice));
    };
    const bool busy = voiceIsBusy && voiceIsBusy();
    const bool showsResult = voiceShowsResult && voiceShowsResult();

    if (host == QLatin1String("today") || host == QLatin1String("tasks") || host == QLatin1String("progress")
        || host == QLatin1String("week")) {
        showTab(AppTab::Value::Tasks);
        setShowProjects(false);
        // "week" also opens the week report: joins with the week report.
    } else if (host == QLatin1String("reminders")) {
        showTab(AppTab::Value::Reminders);
    } else if (host == QLatin1String("plans")) {
        showTab(AppTab::Value::Plans);
    } else if (host == QLatin1String("team")) {
        showTab(AppTab::Value::Team);
    } else if (host == QLatin1String("messages")) {
        setChatOpen(true);
    } else if (host == QLatin1String("brief")) {
        setBriefingOpen(true);
    } else if (host == QLatin1String("assistant")) {
        setAskOpen(true);
    } else if (host == QLatin1String("developer")) {
        showDesk(AppDesk::of(AppDesk::Kind::Developer));
    } else if (host == QLatin1String("recording") || host == QLatin1String("open")) {
        if (busy || showsResult)
            showVoiceSheet();
    } else if (host == QLatin1String("note") || host == QLatin1String("meeting")) {
        // Otherwise the prompt that starts the recording joins with the voice flow.
        if (busy)
            showVoiceSheet();
    } else if (host == QLatin1String("plan")) {
        const QUuid id = QUuid::fromString(url.path().section(QLatin1Char('/'), -1));
        if (!id.isNull()) {
            setPlanTab(PlanTab::Value::Plan);
            showPlan(id);
        }
    }
    // "helper" (the listening prompt) and "call" (the call screen) join with
    // the desktop helper and the calls engine.
}

} // namespace dunmar
