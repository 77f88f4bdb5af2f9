#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace dunmar {

// Where a save as starts: the user's documents folder as the XDG user dirs
// name it, or the home folder when that folder is not there.
QString saveStartFolder();

// The desktop portal's file chooser ("org.freedesktop.portal.FileChooser"):
// the desktop's own dialog, outside the program, where the session has one.
class PortalFileChooser : public QObject
{
    Q_OBJECT
public:
    // The session bus by default; tests hand in a stand-in's name.
    explicit PortalFileChooser(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                               QObject *parent = nullptr);

    // Whether the session has the portal, running or started on demand.
    bool available() const;

    struct Answer {
        enum class Kind { Chosen, Cancelled, Failed } kind = Kind::Failed;
        QString path; // the chosen local file
    };
    // Asks where to save a file first named `name`, starting in `folder`;
    // `done` comes once, later: the chosen local path, a cancel (by the user,
    // or no local file chosen), or a failure to ask at all. False, and no
    // `done`, while another question is open.
    bool askSave(const QString &title, const QString &name, const QString &folder, std::function<void(Answer)> done);

private Q_SLOTS:
    void response(uint code, const QVariantMap &results);

private:
    void listen(const QString &path, bool on);
    void finish(Answer answer);

    QDBusConnection m_bus;
    QString m_service;
    QString m_request; // the request object being waited for
    std::function<void(Answer)> m_done;
};

} // namespace dunmar
