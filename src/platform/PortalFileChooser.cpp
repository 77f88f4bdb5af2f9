#include "platform/PortalFileChooser.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace dunmar {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString chooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QString saveStartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

PortalFileChooser::PortalFileChooser(QDBusConnection bus, QString service, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_service(std::move(service))
{
}

bool PortalFileChooser::available() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    if (m_bus.interface()->isServiceRegistered(m_service))
        return true;
    const QDBusReply<QStringList> activatable = m_bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(m_service);
}

bool PortalFileChooser::askSave(const QString &title, const QString &name, const QString &folder,
                                std::function<void(Answer)> done)
{
    if (m_done)
        return false;
    m_done = std::move(done);
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, [this] { finish({}); }, Qt::QueuedConnection);
        return true;
    }
    // The request's path follows from our bus name and the token: the answer
    // is listened for before the call, so that none can slip past.
    const QString token = QStringLiteral("dunmar") + QUuid::createUuid().toString(QUuid::Id128);
    QString sender = m_bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    m_request = portalPath + QStringLiteral("/request/") + sender + u'/' + token;
    listen(m_request, true);
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("current_name"), name}};
    // The folder travels as bytes ending in a NUL.
    if (!folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QFile::encodeName(folder) + QByteArray(1, '\0'));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, portalPath, chooserInterface, QStringLiteral("SaveFile"));
    call << QString() << title << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 25000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!m_done)
            return;
        if (reply.isError()) {
            finish({});
            return;
        }
        // An older portal names its own request object: listen there instead.
        const QString handle = reply.value().path();
        if (!handle.isEmpty() && handle != m_request) {
            listen(m_request, false);
            m_request = handle;
            listen(m_request, true);
        }
    });
    return true;
}

void PortalFileChooser::listen(const QString &path, bool on)
{
    if (on)
        m_bus.connect(m_service, path, requestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    else
        m_bus.disconnect(m_service, path, requestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
}

void PortalFileChooser::response(uint code, const QVariantMap &results)
{
    if (!m_done)
        return;
    // 0: chosen; 1: cancelled by the user; 2: ended otherwise.
    const QUrl url(results.value(QStringLiteral("uris")).toStringList().value(0));
    if (code == 0 && url.isLocalFile())
        finish({Answer::Kind::Chosen, url.toLocalFile()});
    else if (code == 2)
        finish({});
    else
        finish({Answer::Kind::Cancelled, {}});
}

void PortalFileChooser::finish(Answer answer)
{
    if (!m_request.isEmpty())
        listen(m_request, false);
    m_request.clear();
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(answer));
}

} // namespace dunmar
