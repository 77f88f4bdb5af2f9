#include "settings/SupportOwnerThreadModel.h"

#include "chat/ChatListRules.h"
#include "kit/UiText.h"

namespace dunmar {

SupportOwnerThreadModel::SupportOwnerThreadModel(QObject *parent) : QObject(parent) {}

void SupportOwnerThreadModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void SupportOwnerThreadModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT changed();
}

void SupportOwnerThreadModel::setAccount(const QString &account)
{
    if (account == m_account)
        return;
    m_account = account;
    Q_EMIT changed();
}

void SupportOwnerThreadModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void SupportOwnerThreadModel::setDevice(const QString &device)
{
    if (device == m_device)
        return;
    m_device = device;
    Q_EMIT changed();
}

QVariantList SupportOwnerThreadModel::rows() const
{
    QVariantList out;
    out.reserve(m_messages.size());
    for (const Message &m : m_messages)
        out << QVariantMap{
            {"key", m.identity()}, {"text", m.text}, {"time", shortChatTime(m.at)}, {"fromOwner", m.fromOwner}};
    return out;
}

void SupportOwnerThreadModel::setMessages(const QList<Message> &messages)
{
    m_messages = messages;
    Q_EMIT messagesChanged();
}

void SupportOwnerThreadModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QString SupportOwnerThreadModel::prompt() const { return uiText("Ответ"); }
QString SupportOwnerThreadModel::closeTitle() const { return uiText("Закрыть"); }

void SupportOwnerThreadModel::load()
{
    QCoro::connect(loadNow(), this, [] {});
}

QCoro::Task<> SupportOwnerThreadModel::loadNow()
{
    QPointer<SupportOwnerThreadModel> self(this);
    std::optional<QList<Message>> list;
    if (m_cloud)
        list = co_await m_cloud->supportOwnerThread(m_account, std::nullopt, false);
    if (!self)
        co_return;
    setMessages(list.value_or(QList<Message>()));
    Q_EMIT focusWanted();
}

void SupportOwnerThreadModel::send()
{
    QCoro::connect(sendNow(), this, [] {});
}

QCoro::Task<> SupportOwnerThreadModel::sendNow()
{
    const QString answer = m_text.trimmed();
    if (answer.isEmpty() || m_sending || !m_cloud)
        co_return;
    QPointer<SupportOwnerThreadModel> self(this);
    QPointer<DunmarCloud> cloud(m_cloud);
    m_sending = true;
    m_text.clear();
    Q_EMIT textChanged();
    const auto list = co_await cloud->supportOwnerThread(m_account, answer, false);
    if (!self)
        co_return;
    if (list) {
        setMessages(*list);
    } else {
        m_text = answer;
        const QString failure = cloud ? cloud->lastErrorText() : QString();
        if (Navigation *nav = m_nav.navigation())
            nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                            failure.isEmpty() ? uiText("Не отправилось") : failure);
    }
    m_sending = false;
    Q_EMIT textChanged();
}

void SupportOwnerThreadModel::closeThread()
{
    QCoro::connect(closeNow(), this, [] {});
}

QCoro::Task<> SupportOwnerThreadModel::closeNow()
{
    QPointer<SupportOwnerThreadModel> self(this);
    m_closing = true;
    Q_EMIT changed();
    if (m_cloud)
        co_await m_cloud->supportOwnerThread(m_account, std::nullopt, true);
    if (!self)
        co_return;
    m_closing = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

} // namespace dunmar
