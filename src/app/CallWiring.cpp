#include "app/CallWiring.h"

#include "app/ScenePhase.h"

#include "calls/CallEntry.h"
#include "calls/CallLog.h"
#include "kit/ContactName.h"
#include "kit/CallStarter.h"
#include "kit/UnseenMissedCalls.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatCache.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "model/AppModel.h"
#include "people/AccountWipe.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "platform/Notifications.h"
#include "team/TeamMembers.h"
#include "voiceflow/VoiceFlow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace dunmar {

using calls::CallManager;

namespace {

// The program's main window: the first top-level one shown or minimised.
QWindow *mainWindow()
{
    for (auto *window : QGuiApplication::topLevelWindows())
        if (window->isVisible() || window->visibility() == QWindow::Minimized)
            return window;
    return nullptr;
}

} // namespace

QString knownCallName(AppModel *model, const QString &account)
{
    if (!model || account.isEmpty())
        return {};
    if (auto *people = model->people())
        if (const auto person = people->findByAccount(account); person && !CallManager::isPlaceholderName(person->name))
            return person->name;
    if (const auto &rooms = chatRoomsSnapshot(); rooms && !rooms->names.isEmpty()) {
        const auto name = rooms->names.value(account);
        if (!CallManager::isPlaceholderName(name))
            return name;
    }
    if (auto *team = model->members())
        for (const auto &member : team->members())
            if (member.id == account) {
                if (!member.name.trimmed().isEmpty())
                    return member.name;
                break;
            }
    if (const auto card = ProfileCache::shared()->card(account); card && !card->name.trimmed().isEmpty())
        return card->name;
    // Nameless: their own nickname, as the chat list calls them; else the call's "Собеседник".
    if (const auto card = ProfileCache::shared()->card(account); card && !card->nick.trimmed().isEmpty())
        return contactName(QString(), card->nick);
    return {};
}

CallManager::NameSources callNameSources(DunmarCloud *client)
{
    QPointer<DunmarCloud> cloud(client);
    CallManager::NameSources sources;
    sources.cachedRooms = []() -> QCoro::Task<QMap<QString, QString>> {
        const auto list = co_await ChatCache::shared()->loadCachedRooms();
        co_return list ? list->names : QMap<QString, QString>{};
    };
    sources.backendRooms = [cloud]() -> QCoro::Task<QMap<QString, QString>> {
        if (!cloud)
            co_return QMap<QString, QString>{};
        const auto list = co_await cloud->chatRooms();
        co_return list ? list->names : QMap<QString, QString>{};
    };
    sources.requestCard = [](const QString &account) { ProfileCache::shared()->request({account}); };
    sources.cardName = [](const QString &account) {
        const auto card = ProfileCache::shared()->card(account);
        return card ? card->name : QString();
    };
    return sources;
}

NotificationRequest incomingCallNotification(const QString &id, const QString &title, const QString &body,
                                             const QJsonObject &info)
{
    NotificationRequest request;
    request.identifier = id;
    request.title = title;
    request.body = body;
    request.userInfo = info.toVariantMap();
    return request;
}

void wireCallEngine(CallManager &engine, AppModel *model)
{
    QPointer<AppModel> app(model);
    QPointer<DunmarCloud> cloud = model ? model->cloud() : nullptr;
    engine.nameFor = [app](const QString &account) { return knownCallName(app, account); };
    engine.nameSources = callNameSources(cloud);
    engine.openRoom = [app](const QString &room) {
        if (!app)
            return;
        app->chatRoomToOpen() = room;
        app->setChatOpen(true);
    };
    engine.postNotification = [](const QString &id, const QString &title, const QString &body, const QJsonObject &info) {
        NotificationCenter::shared().add(incomingCallNotification(id, title, body, info));
    };
    // A minimised window may keep the keyboard: it is still out of sight.
    engine.windowActive = [] {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        const QWindow *window = mainWindow();
        return scenePhaseFor(QGuiApplication::applicationState(), window ? window->visibility() : QWindow::Hidden,
                             false)
               == ScenePhase::Active;
    };
    engine.askAttention = [] {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        if (auto *window = mainWindow())
            window->alert(0);
    };
    auto *starter = CallStarter::shared();
    QPointer<CallManager> weak(&engine);
    starter->setIdle(engine.phase().kind == calls::CallPhase::Kind::Idle);
    QObject::connect(&engine, &CallManager::phaseChanged, starter, [weak, starter] {
        if (weak)
            starter->setIdle(weak->phase().kind == calls::CallPhase::Kind::Idle);
    });
    starter->placeCall = [weak](const QString &room, const QString &title, bool video, int count) {
        if (!weak)
            return;
        if (count > 4) {
            weak->notice(QStringLiteral("person.3.fill"),
                          QCoreApplication::translate("CallManager", "В группе звонок — до 4 человек"));
            return;
        }
        cloud::ChatRoom chat;
        chat.id = room;
        chat.title = title;
        QCoro::connect(calls::startRoomCall(chat, title, video, count), weak.data(), [] {});
    };
    // A recorded call goes to the voice flow as a call: analysed at once when
    // the flow is free, otherwise kept as a stored call waiting for analysis.
    // Only a meeting the flow started on for this file is reported back.
    engine.analyzeCall = [app](QString file, QString title) -> QCoro::Task<std::optional<QUuid>> {
        const QPointer<AppModel> model = app; // the frame's own: the lambda may go while this runs
        if (!model || !model->voice())
            co_return std::nullopt;
        if (!model->voice()->canImport()) {
            co_await model->saveCallRecording(file, title);
            co_return std::nullopt;
        }
        const std::optional<QUuid> before = model->voice()->meetingID();
        co_await model->analyzeCallRecording(file, title);
        if (!model || !model->voice())
            co_return std::nullopt;
        const std::optional<QUuid> after = model->voice()->meetingID();
        co_return after != before ? after : std::nullopt;
    };
    engine.meetingFor = [app](const QUuid &id) -> std::optional<Meeting> {
        if (!app || !app->meetings())
            return std::nullopt;
        return app->meetings()->meeting(id);
    };
    AccountWipe::clearCallHistory = [] {
        if (auto *log = calls::CallLog::shared())
            log->clear();
    };
    if (auto *log = calls::CallLog::shared()) {
        // The sidebar's badge and the chat list's calls chip read the count through the kit.
        QPointer<calls::CallLog> history(log);
        const auto tell = [history] {
            if (history)
                UnseenMissedCalls::shared()->setCount(history->unseenMissedCount());
        };
        QObject::connect(log, &calls::CallLog::entriesChanged, UnseenMissedCalls::shared(), tell);
        QObject::connect(log, &calls::CallLog::seenAtChanged, UnseenMissedCalls::shared(), tell);
        tell();
    }
    if (auto *log = calls::CallLog::shared())
        log->setAccountSource([cloud]() -> std::optional<QString> { return cloud ? cloud->account() : std::nullopt; });
}

} // namespace dunmar
