#include "assistant/ChatStageFeed.h"

#include "assistant/ChatModel.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"

namespace dunmar::assistant {

ChatStageFeed::ChatStageFeed(QObject *parent) : QObject(parent) {}

ChatStageFeed::~ChatStageFeed()
{
    disappear();
}

void ChatStageFeed::setStage(MascotStage *stage)
{
    m_stage = stage;
}

MascotStage *ChatStageFeed::stage() const
{
    return m_stage ? m_stage.data() : MascotStage::shared();
}

void ChatStageFeed::setChat(ChatModel *chat)
{
    if (m_chat == chat)
        return;
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    if (chat) {
        connect(chat, &ChatModel::textChanged, this, &ChatStageFeed::textChanged);
        connect(chat, &ChatModel::thinkingChanged, this, &ChatStageFeed::noteActivity);
        connect(chat, &ChatModel::countChanged, this, &ChatStageFeed::noteActivity);
    }
    Q_EMIT chatChanged();
}

void ChatStageFeed::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    MascotStage *s = stage();
    s->setLastActivity(Clock::instance().now());
    s->setBusy(false);
    s->greetAssistant();
}

void ChatStageFeed::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    MascotStage *s = stage();
    s->cancelTalk();
    s->hush();
}

void ChatStageFeed::noteActivity()
{
    if (!m_shown || !m_chat)
        return;
    MascotStage *s = stage();
    s->setLastActivity(Clock::instance().now());
    s->setBusy(!m_chat->text().isEmpty() || m_chat->thinking());
}

void ChatStageFeed::textChanged()
{
    noteActivity();
    if (m_shown && m_chat && !m_chat->text().isEmpty())
        stage()->hush();
}

} // namespace dunmar::assistant
