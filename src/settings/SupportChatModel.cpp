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
        m_watch = connect(conversation, &SupportConversation::changed, this, [this] {
            remake();
            Q_EMIT changed();
        });
    remake();
    Q_EMIT changed();
}

void SupportChatModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT changed();
}

void SupportChatModel::remake()
{
    const QList<cloud::SupportMessage> messages = m_conversation ? m_conversation->messages() : QList<cloud::SupportMessage>();
    if (messages == m_shown && messages.size() == m_rows.size())
        return;
    m_shown = messages;
    m_rows.clear();
    m_rows.reserve(messages.size());
    for (const auto &m : messages)
        m_rows << QVariantMap{{"key", m.identity()},
                              {"text", m.text},
                              {"time", shortDayTimeFormatter().format(m.at)},
                              {"fromOwner", m.fromOwner}};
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
