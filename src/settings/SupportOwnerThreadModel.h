#pragma once

#include "desktop/NavigationPort.h"
#include "cloud/DunmarCloud.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

// What the support owner's view of one user's thread shows and does: the
// conversation (the owner's answers on the trailing side), the answer
// composer and the close. Nothing is kept: the back end holds the thread.
class SupportOwnerThreadModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString device READ device WRITE setDevice NOTIFY changed)
    // Each: key, text, time (the time of day alone today), fromOwner.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY messagesChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY textChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY textChanged)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY textChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
public:
    using Message = cloud::SupportMessage;

    explicit SupportOwnerThreadModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);
    QString account() const { return m_account; }
    void setAccount(const QString &account);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString device() const { return m_device; }
    void setDevice(const QString &device);

    QList<Message> messages() const { return m_messages; }
    // The thread as the back end returned it.
    void setMessages(const QList<Message> &messages);
    QVariantList rows() const;
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool sending() const { return m_sending; }
    bool canSend() const { return !m_text.trimmed().isEmpty() && !m_sending; }
    bool dimmed() const { return m_text.trimmed().isEmpty(); }
    bool closing() const { return m_closing; }
    QString prompt() const;
    QString closeTitle() const;

    // The view was shown: loads the thread, then asks for the composer's focus.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    Q_INVOKABLE void send();
    QCoro::Task<> sendNow();
    // Closes the thread on the back end; `finished` follows whatever came of it.
    Q_INVOKABLE void closeThread();
    QCoro::Task<> closeNow();

Q_SIGNALS:
    void changed();
    void messagesChanged();
    void textChanged();
    void focusWanted();
    void finished();

private:
    QPointer<DunmarCloud> m_cloud;
    NavigationOf m_nav;
    QString m_account, m_name, m_device;
    QList<Message> m_messages;
    QString m_text;
    bool m_sending = false;
    bool m_closing = false;
};

} // namespace dunmar
