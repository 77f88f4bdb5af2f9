#pragma once

#include "cloud/DunmarCloud.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class SettingsSuite;

// The user's own conversation with support: the copy the back end sent last,
// the count of answers not yet seen and the send. Every load and send
// replaces the copy whole with the list the back end returned.
class SupportConversation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the support conversation")
    Q_PROPERTY(int unread READ unreadCount NOTIFY changed)
    Q_PROPERTY(int size READ size NOTIFY changed)
public:
    using Message = cloud::SupportMessage;

    static inline const QString usedKey = QStringLiteral("supportUsed");
    static inline const QString seenKey = QStringLiteral("supportSeen");

    SupportConversation(DunmarCloud *cloud, SettingsSuite *settings, QObject *parent = nullptr);

    DunmarCloud *cloud() const { return m_cloud; }
    QList<Message> messages() const { return m_messages; }
    int size() const { return int(m_messages.size()); }
    void setMessages(const QList<Message> &messages);

    // Answers of support written after the seen mark (seconds since 1970).
    static int unreadCount(const QList<Message> &messages, double seenSeconds);
    int unreadCount() const;

    // This computer as the owner's inbox names it: "<system>, Дунмар <version>".
    static QString deviceDescription();

    // Sends the text; true when the back end took it and answered with the
    // conversation, which then replaces the copy.
    QCoro::Task<bool> send(QString text);
    // The chat was shown: marks it used, loads it and moves the seen mark to
    // now, whether or not the load answered.
    QCoro::Task<> load();
    // The program became active: reloads a conversation the user has used;
    // true when the reload brought an answer not seen before.
    QCoro::Task<bool> refresh();

Q_SIGNALS:
    void changed();

private:
    QPointer<DunmarCloud> m_cloud;
    SettingsSuite *m_settings;
    QList<Message> m_messages;
};

} // namespace dunmar
