#pragma once

#include "desktop/NavigationPort.h"
#include "settings/SupportConversation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the user's support chat shows and does: the conversation as bubbles
// (the time always with its day), the composer and the send.
class SupportChatModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::SupportConversation *conversation READ conversation WRITE setConversation NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY changed)
    // Each: key, text, time, fromOwner.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY textChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY textChanged)
    // The send button is half seen while there is nothing to send.
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY textChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString sender READ sender CONSTANT)
public:
    explicit SupportChatModel(QObject *parent = nullptr);

    SupportConversation *conversation() const { return m_conversation; }
    void setConversation(SupportConversation *conversation);
    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);

    QVariantList rows() const { return m_rows; }
    bool empty() const { return !m_conversation || m_conversation->size() == 0; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool sending() const { return m_sending; }
    bool canSend() const { return !trimmed().isEmpty() && !m_sending; }
    bool dimmed() const { return trimmed().isEmpty(); }
    QString trimmed() const { return m_text.trimmed(); }

    QString title() const;
    QString intro() const;
    QString emptyText() const;
    QString prompt() const;
    QString sender() const;

    // The view was shown.
    Q_INVOKABLE void load();
    // The send button and Return.
    Q_INVOKABLE void send();
    QCoro::Task<> sendNow();

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    QPointer<SupportConversation> m_conversation;
    QMetaObject::Connection m_watch;
    NavigationOf m_nav;
    // The rows of the conversation, made again only when its messages change.
    void remake();
    QList<cloud::SupportMessage> m_shown;
    QVariantList m_rows;
    QString m_text;
    bool m_sending = false;
};

} // namespace dunmar
