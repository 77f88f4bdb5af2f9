#include "settings/SupportConversation.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace dunmar {

SupportConversation::SupportConversation(DunmarCloud *cloud, SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_cloud(cloud), m_settings(settings ? settings : SettingsSuite::standard())
{
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == seenKey)
            Q_EMIT changed();
    });
}

void SupportConversation::setMessages(const QList<Message> &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    Q_EMIT changed();
}

int SupportConversation::unreadCount(const QList<Message> &messages, double seenSeconds)
{
    int n = 0;
    for (const Message &m : messages)
        n += m.fromOwner && double(m.at.toMSecsSinceEpoch()) / 1000.0 > seenSeconds ? 1 : 0;
    return n;
}

int SupportConversation::unreadCount() const
{
    return unreadCount(m_messages, m_settings->numberValue(seenKey).value_or(0.0));
}

QString SupportConversation::deviceDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", Дунмар ") + QCoreApplication::applicationVersion();
}

QCoro::Task<bool> SupportConversation::send(QString text)
{
    QPointer<SupportConversation> self(this);
    if (!m_cloud)
        co_return false;
    const auto thread = co_await m_cloud->supportSend(text, deviceDescription());
    if (!self || !thread)
        co_return false;
    m_settings->setValue(usedKey, true);
    setMessages(*thread);
    co_return true;
}

QCoro::Task<> SupportConversation::load()
{
    QPointer<SupportConversation> self(this);
    m_settings->setValue(usedKey, true);
    std::optional<QList<Message>> thread;
    if (m_cloud)
        thread = co_await m_cloud->supportThread();
    if (!self)
        co_return;
    if (thread)
        setMessages(*thread);
    m_settings->setValue(seenKey, double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0);
    Q_EMIT changed();
}

QCoro::Task<bool> SupportConversation::refresh()
{
    QPointer<SupportConversation> self(this);
    if (!m_cloud || !m_settings->boolValue(usedKey).value_or(false))
        co_return false;
    const auto thread = co_await m_cloud->supportThread();
    if (!self || !thread)
        co_return false;
    const int before = unreadCount();
    setMessages(*thread);
    co_return unreadCount() > before;
}

} // namespace dunmar
