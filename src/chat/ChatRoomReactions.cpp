#include "chat/ChatRoomModel.h"

#include "chat/ChatReactionRules.h"
#include "chat/ChatRoomRules.h"
#include "kit/Haptics.h"
#include "kit/UiText.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

namespace {
const char *const reactionNotSent = "Реакция не ушла — проверьте интернет";

qsizetype indexOf(const QList<cloud::ChatMessage> &messages, const QString &id)
{
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (messages[i].id == id)
            return i;
    return -1;
}
} // namespace

void ChatRoomModel::reactToMessage(const QString &id, const QString &emoji)
{
    const qsizetype at = indexOf(m_messages, id);
    if (at < 0 || emoji.isEmpty())
        return;
    toggleReaction(id, chatreact::toggled(m_messages[at].reactions, m_me, emoji));
}

void ChatRoomModel::quickReact(const QString &id)
{
    if (menuOpen() || crumbling(id))
        return;
    const auto stored = SettingsSuite::standard()->stringValue(QStringLiteral("chatQuickReaction"));
    reactToMessage(id, chatreact::quickReaction(stored.value_or(QString())));
}

void ChatRoomModel::toggleReaction(const QString &id, const std::optional<QString> &emoji)
{
    const qsizetype at = indexOf(m_messages, id);
    if (at < 0)
        return;
    const QMap<QString, QString> old = m_messages[at].reactions;
    setReactions(at, chatreact::withOwn(old, m_me, emoji));
    Haptics::shared()->selection();
    const int seq = m_reactSeq.value(id) + 1;
    m_reactSeq.insert(id, seq);
    QCoro::connect(sendReaction(id, emoji, seq, old), this, [] {});
}

QCoro::Task<> ChatRoomModel::sendReaction(QString id, std::optional<QString> emoji, int seq,
                                          QMap<QString, QString> old)
{
    QPointer<ChatRoomModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    std::optional<QMap<QString, QString>> answer;
    if (cloud)
        answer = co_await cloud->chatReact(m_room.id, id, emoji);
    if (!self || m_reactSeq.value(id) != seq)
        co_return; // a later change of the message owns the outcome
    const qsizetype at = indexOf(m_messages, id);
    if (at < 0)
        co_return;
    if (answer) {
        setReactions(at, roomReactions(*answer, "ответ chatReact"));
        co_return;
    }
    setReactions(at, old);
    const QString error = cloud ? cloud->lastErrorText() : QString();
    notice("exclamationmark.triangle", error.isEmpty() ? uiText(reactionNotSent) : error);
}

// One message's map: its row alone is drawn anew when the last rebuild listed it.
void ChatRoomModel::setReactions(qsizetype index, const QMap<QString, QString> &reactions)
{
    if (index < 0 || index >= m_messages.size() || m_messages[index].reactions == reactions)
        return;
    m_messages[index].reactions = reactions;
    const auto row = m_rowCache.find(m_messages[index].id);
    if (row != m_rowCache.end() && row->second.stamp == m_rowStamp && row->second.place >= 0
        && row->second.place < m_rows->count() && !row->second.map.isEmpty()
        && m_rows->rows()[row->second.place].value(QStringLiteral("id")).toString() == m_messages[index].id) {
        row->second.reactions = reactions;
        row->second.map.insert(QStringLiteral("reactions"), reactionChips(reactions, std::nullopt));
        m_rows->replaceRow(int(row->second.place), row->second.map);
    } else {
        rebuildRows();
    }
    if (m_services.saveCached && !m_room.id.isEmpty())
        m_services.saveCached(m_room.id, m_messages);
    Q_EMIT messagesChanged();
}

QVariantList ChatRoomModel::reactionChips(const QMap<QString, QString> &reactions,
                                          const std::optional<QSet<QString>> &accounts) const
{
    if (reactions.isEmpty())
        return {};
    return chatreact::chipMaps(
        chatreact::chips(chatreact::clean(reactions, accounts ? *accounts : roomAccounts()).reactions, m_me));
}

void ChatRoomModel::reactionFrame(const QString &id, const QMap<QString, QString> &reactions)
{
    const qsizetype at = indexOf(m_messages, id);
    if (at < 0)
        return; // not listed: its reactions come with the next opening
    setReactions(at, roomReactions(reactions, "кадр chatReact"));
}

QMap<QString, QString> ChatRoomModel::roomReactions(const QMap<QString, QString> &reactions, const char *from) const
{
    const chatreact::Cleaned cleaned = chatreact::clean(reactions, roomAccounts());
    if (cleaned.dropped > 0)
        platform::log(QStringLiteral("реакции: %1 отброшено из %2 (комната %3)")
                          .arg(cleaned.dropped)
                          .arg(QString::fromUtf8(from), m_room.id));
    return cleaned.reactions;
}

QSet<QString> ChatRoomModel::roomAccounts() const
{
    QSet<QString> accounts;
    for (const QString &a : readers())
        accounts.insert(a);
    if (m_room.account)
        accounts.insert(*m_room.account);
    for (const QString &a : m_room.members.value_or(QStringList()))
        accounts.insert(a);
    if (!m_me.isEmpty())
        accounts.insert(m_me);
    accounts.remove(QString());
    return accounts;
}

bool ChatRoomModel::menuOpen() const
{
    return !m_menu.isEmpty();
}

bool ChatRoomModel::crumbling(const QString &id) const
{
    return m_dust->crumbling(id);
}

} // namespace dunmar
