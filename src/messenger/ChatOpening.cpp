// PLACEHOLDER: replaced by the real opening before this lands.
#include "messenger/ChatOpening.h"

namespace dunmar {
ChatCrypto::Opened openChatText(const QString &text, const QString &, const QString &, const QString &)
{
    ChatCrypto::Opened o;
    o.text = text;
    return o;
}
cloud::ChatMessage decryptChatMessage(const cloud::ChatMessage &message, const QString &, const QString &, bool)
{
    return message;
}
QCoro::Task<QList<cloud::ChatMessage>> decryptChatHistory(QList<cloud::ChatMessage> messages, QString, QString)
{
    co_return messages;
}
void markRoomEncrypted(const QString &, const QDateTime &) {}
std::optional<QDateTime> chatEncryptedSince(const QString &) { return std::nullopt; }
void applyChatExtras(const QMap<QString, QString> &, cloud::ChatMessage &) {}
void resetChatCrypto() {}
void setChatOpeningSources(DataVault *, SettingsSuite *) {}
} // namespace dunmar
