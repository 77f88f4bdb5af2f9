#include "settings/SupportChatModel.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"

#include <qcorotask.h>

namespace dunmar {

SupportChatModel::SupportChatModel(QObject *parent) : QObject(parent) {}

void SupportChatModel::setConversation(SupportConversation *conversation)
{
    if (conversation == m_conversation)
        return;
    disconnect(m_watch);
    m_conversation = conversation;
    if (conversation)
        m_watch = connect(conversation, &SupportConversation::changed, this, &SupportChatModel::changed);
    Q_EMIT changed();
}

void SupportChatModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT changed();
}

QVariantList SupportChatModel::rows() const
{
    QVariantList out;
    if (!m_conversation)
        return out;
    const auto messages = m_conversation->messages();
    out.reserve(messages.size());
    for (const auto &m : messages)
        out << QVariantMap{{"key", m.identity()},
                           {"text", m.text},
                           {"time", shortDayTimeFormatter().format(m.at)},
                           {"fromOwner", m.fromOwner}};
    return out;
}

void SupportChatModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QString SupportChatModel::title() const { return uiText("Поддержка"); }
QString SupportChatModel::intro() const
{
    return uiText("Пишите как есть: что не так, идея, вопрос") + QStringLiteral(". ") + uiText("Отвечаем здесь же.");
}
QString SupportChatModel::emptyText() const { return uiText("Переписки пока нет"); }
QString SupportChatModel::prompt() const { return uiText("Сообщение"); }
QString SupportChatModel::sender() const { return uiText("Дунмар"); }

void SupportChatModel::load()
{
    if (m_conversation)
        QCoro::connect(m_conversation->load(), this, [] {});
}

void SupportChatModel::send()
{
    // The send runs to its end even when the view goes in the meantime.
    QCoro::connect(sendNow(), m_conversation ? static_cast<QObject *>(m_conversation) : this, [] {});
}

QCoro::Task<> SupportChatModel::sendNow()
{
    const QString text = trimmed();
    if (text.isEmpty() || m_sending || !m_conversation)
        co_return;
    QPointer<SupportChatModel> self(this);
    QPointer<SupportConversation> conversation(m_conversation);
    m_sending = true;
    Q_EMIT textChanged();
    const bool sent = co_await conversation->send(text);
    if (!self)
        co_return;
    m_sending = false;
    if (sent) {
        m_text.clear();
    } else if (Navigation *nav = m_nav.navigation()) {
        nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Не отправилось — нет связи с облаком"));
    }
    Q_EMIT textChanged();
}

} // namespace dunmar
