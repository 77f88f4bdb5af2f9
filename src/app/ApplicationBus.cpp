#include "app/ApplicationBus.h"

#include "app/AppIntents.h"
#include "app/DiagLog.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace dunmar {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
constexpr int forwardTimeoutMs = 10'000;

QDBusMessage call(const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(ApplicationBus::serviceName, ApplicationBus::objectPath,
                                                    kInterface, method);
    m.setArguments(args);
    return m;
}

} // namespace

QStringList LaunchRequest::optionKeys() const
{
    QStringList keys;
    if (!action.isEmpty())
        keys << QStringLiteral("shortcut");
    if (!urls.isEmpty())
        keys << QStringLiteral("url");
    return keys;
}

LaunchRequest LaunchRequest::parse(const QStringList &arguments, const QString &workingDir)
{
    LaunchRequest request;
    for (const QString &arg : arguments.mid(1)) {
        if (arg.startsWith(QLatin1String("--"))) {
            const QString action = arg.mid(2);
            if (!(AppIntents::isKnown(action) || ApplicationBus::isHelperAction(action)) || !request.action.isEmpty()) {
                request.error = arg;
                return request;
            }
            request.action = action;
            continue;
        }
        const QUrl url = QUrl::fromUserInput(arg, workingDir, QUrl::AssumeLocalFile);
        if (url.isValid())
            request.urls << url;
    }
    return request;
}

ApplicationBus::ApplicationBus(AppIntents *intents, QObject *parent) : QObject(parent), m_intents(intents) {}

ApplicationBus::~ApplicationBus()
{
    release();
}

void ApplicationBus::release()
{
    if (!m_registered)
        return;
    m_bus.unregisterObject(objectPath);
    m_bus.unregisterService(serviceName);
    m_registered = false;
}

bool ApplicationBus::registerOn(const QDBusConnection &bus)
{
    m_bus = bus;
    if (!m_bus.isConnected() || !m_bus.registerService(serviceName))
        return false;
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)) {
        m_bus.unregisterService(serviceName);
        return false;
    }
    m_registered = true;
    return true;
}

bool ApplicationBus::forward(const QDBusConnection &bus, const LaunchRequest &request, QString *error)
{
    QDBusConnection connection = bus;
    const auto send = [&](const QDBusMessage &m) {
        const QDBusMessage reply = connection.call(m, QDBus::Block, forwardTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            if (error)
                *error = reply.errorMessage();
            return false;
        }
        return true;
    };
    if (!request.urls.isEmpty()) {
        QStringList uris;
        for (const QUrl &u : request.urls)
            uris << u.toString(QUrl::FullyEncoded);
        if (!send(call(QStringLiteral("Open"), {uris, QVariantMap()})))
            return false;
    }
    if (!request.action.isEmpty())
        return send(call(QStringLiteral("ActivateAction"),
                         {request.action, QVariant::fromValue(QVariantList()), QVariantMap()}));
    if (request.urls.isEmpty())
        return send(call(QStringLiteral("Activate"), {QVariantMap()}));
    return true;
}

void ApplicationBus::handle(const LaunchRequest &request)
{
    open(request.urls);
    if (isHelperAction(request.action)) {
        runHelperAction(request.action);
    } else if (!request.action.isEmpty()) {
        runAction(request.action);
    }
}

bool ApplicationBus::isHelperAction(const QString &name)
{
    return name == summonAction || name == talkStartAction || name == talkStopAction;
}

void ApplicationBus::runHelperAction(const QString &name)
{
    if (name == summonAction) {
        if (summonHelper)
            summonHelper();
    } else if (talk) {
        talk(name == talkStartAction);
    }
}

bool ApplicationBus::mayOpen(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("dunmar"), QStringLiteral("https"), QStringLiteral("http"),
                                     QStringLiteral("file")};
    return url.isValid() && schemes.contains(url.scheme());
}

void ApplicationBus::Activate(const QVariantMap &)
{
    if (activate)
        activate();
}

void ApplicationBus::Open(const QStringList &uris, const QVariantMap &)
{
    QList<QUrl> urls;
    for (const QString &uri : uris)
        urls << QUrl(uri, QUrl::StrictMode);
    if (activate)
        activate();
    open(urls);
}

void ApplicationBus::ActivateAction(const QString &name, const QVariantList &, const QVariantMap &)
{
    if (isHelperAction(name)) {
        runHelperAction(name);
        return;
    }
    if (!AppIntents::isKnown(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("unknown action: ") + name);
        return;
    }
    runAction(name);
}

void ApplicationBus::open(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!mayOpen(url)) {
            diagLog(QStringLiteral("ссылка: не открываю — схема ") + url.scheme());
            continue;
        }
        if (openUrl)
            openUrl(url);
    }
}

void ApplicationBus::runAction(const QString &name)
{
    // The intent runs on; the bus call does not wait for it.
    m_intents->perform(name).then([name](const IntentResult &result) {
        if (!result.ok)
            diagLog(QStringLiteral("команда ") + name + QStringLiteral(": не выполнена — ") + result.error);
    });
}

} // namespace dunmar
