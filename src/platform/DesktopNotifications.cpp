#include "platform/DesktopNotifications.h"

#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QSet>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace dunmar {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
const QString kDesktopEntry = QStringLiteral("ru.talvek.dunmar");
// Long waits are cut into steps, so that a clock change or a suspended
// machine delays a due request by at most one step.
constexpr qint64 maxWaitMs = 60'000;

QJsonObject toJson(const NotificationRequest &r)
{
    QJsonObject o;
    o.insert(QLatin1String("identifier"), r.identifier);
    o.insert(QLatin1String("title"), r.title);
    o.insert(QLatin1String("subtitle"), r.subtitle);
    o.insert(QLatin1String("body"), r.body);
    json::put(o, QLatin1String("fireDate"), r.fireDate);
    o.insert(QLatin1String("userInfo"), QJsonObject::fromVariantMap(r.userInfo));
    o.insert(QLatin1String("sound"), r.sound);
    o.insert(QLatin1String("threadIdentifier"), r.threadIdentifier);
    return o;
}

NotificationRequest fromJson(const QJsonObject &o)
{
    NotificationRequest r;
    r.identifier = json::string(o, QLatin1String("identifier"));
    r.title = json::string(o, QLatin1String("title"));
    r.subtitle = json::string(o, QLatin1String("subtitle"));
    r.body = json::string(o, QLatin1String("body"));
    r.fireDate = json::date(o, QLatin1String("fireDate"));
    r.userInfo = o.value(QLatin1String("userInfo")).toObject().toVariantMap();
    r.sound = json::boolean(o, QLatin1String("sound"), true);
    r.threadIdentifier = json::string(o, QLatin1String("threadIdentifier"));
    return r;
}

bool isDue(const NotificationRequest &r, const QDateTime &now)
{
    return !r.fireDate.isValid() || r.fireDate <= now;
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(const QDBusConnection &bus, const QString &storePath,
                                                     const QString &service, QObject *parent)
    : NotificationCenter(parent), m_bus(bus), m_storePath(storePath), m_service(service), m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &DesktopNotificationCenter::deliverDue);
    m_bus.connect(m_service, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(m_service, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));

    auto *caps = new QDBusPendingCallWatcher(
        m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("GetCapabilities"))),
        this);
    connect(caps, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QStringList> reply = *w;
        if (!reply.isError())
            onCapabilities(reply.value());
        w->deleteLater();
    });

    load();
    m_file = std::make_unique<JsonFileWriter>(m_storePath);
    connect(m_file.get(), &JsonFileWriter::failingChanged, this, &NotificationCenter::saveFailingChanged);
    // Requests that came due while the program was not running are shown now,
    // on the next turn, once the caller has set its filter and connections.
    Timer::singleShot(0, this, [this] { deliverDue(); });
}

DesktopNotificationCenter::~DesktopNotificationCenter() = default;

bool DesktopNotificationCenter::saveFailing() const
{
    return m_file->failing();
}

QString DesktopNotificationCenter::defaultStorePath()
{
    return QDir(Paths::supportDir()).filePath(QStringLiteral("notifications.json"));
}

void DesktopNotificationCenter::add(const NotificationRequest &request)
{
    const bool due = isDue(request, Clock::instance().now());
    if (!due && m_pending.contains(request))
        return; // laid out again as it waits: nothing to write
    m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier == request.identifier; });
    if (due) {
        save();
        deliver(request);
    } else {
        m_pending.append(request);
        save();
    }
    arm();
}

void DesktopNotificationCenter::removePending(const QStringList &identifiers)
{
    if (m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); }) > 0) {
        save();
        arm();
    }
}

void DesktopNotificationCenter::removePendingWithPrefix(const QString &prefix)
{
    if (m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier.startsWith(prefix); }) > 0) {
        save();
        arm();
    }
}

// One save of the scheduler's file for the whole change; due ones are shown at once.
void DesktopNotificationCenter::replacePendingWithPrefix(const QString &prefix, const QList<NotificationRequest> &requests)
{
    const QList<NotificationRequest> fresh = latestOfEach(requests);
    QSet<QString> ids;
    for (const NotificationRequest &r : fresh)
        ids.insert(r.identifier);
    const QList<NotificationRequest> before = m_pending;
    m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier.startsWith(prefix) || ids.contains(r.identifier); });
    const QDateTime now = Clock::instance().now();
    QList<NotificationRequest> due;
    for (const NotificationRequest &r : fresh) {
        if (isDue(r, now))
            due << r;
        else
            m_pending << r;
    }
    // Laid out again as it was (a refresh that changed nothing): no write.
    if (m_pending != before)
        save();
    for (const NotificationRequest &r : due)
        deliver(r);
    arm();
}

void DesktopNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    for (const QString &id : identifiers)
        close(id);
}

QList<NotificationRequest> DesktopNotificationCenter::shown() const
{
    QList<NotificationRequest> out;
    for (const Shown &s : m_shown)
        out << s.request;
    return out;
}

void DesktopNotificationCenter::load()
{
    const auto read = JsonRecords::readArray<NotificationRequest>(
        m_storePath, QStringLiteral("pending"), [](const QJsonObject &o, QString *why) -> std::optional<NotificationRequest> {
            NotificationRequest r = fromJson(o);
            if (r.identifier.isEmpty()) {
                *why = QStringLiteral("identifier: нет");
                return std::nullopt;
            }
            return r;
        });
    for (const NotificationRequest &r : read.records) {
        m_pending.removeIf([&](const NotificationRequest &p) { return p.identifier == r.identifier; });
        m_pending.append(r);
    }
}

// The list is copied (implicitly shared) and encoded on the writer's thread.
void DesktopNotificationCenter::save()
{
    m_file->save([pending = m_pending] {
        QJsonArray items;
        for (const NotificationRequest &r : pending)
            items.append(toJson(r));
        QJsonObject root;
        root.insert(QLatin1String("pending"), items);
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    });
}

void DesktopNotificationCenter::arm()
{
    m_timer->stop();
    if (m_pending.isEmpty())
        return;
    QDateTime earliest;
    for (const NotificationRequest &r : m_pending)
        if (!earliest.isValid() || r.fireDate < earliest)
            earliest = r.fireDate;
    const qint64 wait = std::clamp<qint64>(Clock::instance().now().msecsTo(earliest), 0, maxWaitMs);
    m_timer->start(wait);
}

void DesktopNotificationCenter::deliverDue()
{
    const QDateTime now = Clock::instance().now();
    QList<NotificationRequest> due;
    for (const NotificationRequest &r : m_pending)
        if (isDue(r, now))
            due << r;
    if (!due.isEmpty()) {
        m_pending.removeIf([&](const NotificationRequest &r) { return isDue(r, now); });
        save();
        std::stable_sort(due.begin(), due.end(), [](const NotificationRequest &a, const NotificationRequest &b) {
            return a.fireDate < b.fireDate;
        });
        for (const NotificationRequest &r : due)
            deliver(r);
    }
    arm();
}

void DesktopNotificationCenter::deliver(const NotificationRequest &request)
{
    if (presents(request))
        show(request);
    Q_EMIT delivered(request);
}

QString DesktopNotificationCenter::bodyText(const NotificationRequest &request) const
{
    QString text = request.subtitle.isEmpty() ? request.body
                   : request.body.isEmpty()   ? request.subtitle
                                              : request.subtitle + QLatin1Char('\n') + request.body;
    // Texts from outside must not become markup on servers that read it.
    return m_bodyMarkup ? text.toHtmlEscaped() : text;
}

void DesktopNotificationCenter::show(const NotificationRequest &request)
{
    uint replaces = 0;
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->request.identifier == request.identifier) {
            replaces = it->serverId;
            if (!replaces)
                it->closeOnReply = true; // the earlier one is still on its way: close it when it lands
            else
                m_shown.erase(it);
            break;
        }
    }

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    if (request.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("Notify"));
    // Servers that read markup read it in the summary too: a name stays a name.
    const QString summary = m_bodyMarkup ? request.title.toHtmlEscaped() : request.title;
    call << QStringLiteral("Dunmar") << replaces << kDesktopEntry << summary << bodyText(request)
         << QStringList{kDefaultAction, QCoreApplication::translate("Dunmar", "Открыть")} << hints << int(-1);

    m_shown.append({request, 0, false});
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The entry is found again by identity: the list may change before the reply.
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        auto it = std::find_if(m_shown.begin(), m_shown.end(),
                               [&](const Shown &s) { return s.request.identifier == identifier && s.serverId == 0; });
        if (it == m_shown.end())
            return;
        if (reply.isError()) {
            if (!m_reportedFailure)
                platform::log(QStringLiteral("уведомления: сервер не ответил — ") + reply.error().message());
            m_reportedFailure = true;
            m_shown.erase(it);
            return;
        }
        m_reportedFailure = false;
        it->serverId = reply.value();
        if (it->closeOnReply) {
            const uint id = it->serverId;
            m_shown.erase(it);
            m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, kPath, kInterface,
                                                           QStringLiteral("CloseNotification"))
                            << id);
        }
    });
}

void DesktopNotificationCenter::close(const QString &identifier)
{
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->request.identifier != identifier || it->closeOnReply)
            continue;
        if (it->serverId == 0) {
            it->closeOnReply = true;
            return;
        }
        const uint id = it->serverId;
        m_shown.erase(it);
        m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("CloseNotification"))
                        << id);
        return;
    }
}

void DesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    if (actionKey != kDefaultAction)
        return;
    for (const Shown &s : std::as_const(m_shown)) {
        if (s.serverId == id && !s.closeOnReply) {
            const NotificationRequest request = s.request;
            reportTap(request);
            return;
        }
    }
}

void DesktopNotificationCenter::onClosed(uint id, uint)
{
    m_shown.removeIf([&](const Shown &s) { return s.serverId == id && id != 0; });
}

void DesktopNotificationCenter::askShowable(std::function<void(bool)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(
            QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("GetServerInformation"))),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *w) {
        done(!w->isError());
        w->deleteLater();
    });
}

void DesktopNotificationCenter::onCapabilities(const QStringList &capabilities)
{
    m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
}

} // namespace dunmar
