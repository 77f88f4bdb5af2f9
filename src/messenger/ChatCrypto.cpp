// PLACEHOLDER: replaced by the real sealing before this lands.
#include "messenger/ChatCrypto.h"

namespace dunmar::ChatCrypto {
QByteArray wrapLabel() { return QByteArrayLiteral("dunmar.chat1"); }
const QStringList &chatExtraKeys()
{
    static const QStringList keys{QStringLiteral("ri"), QStringLiteral("rt"), QStringLiteral("rs"), QStringLiteral("fw")};
    return keys;
}
bool isEnvelope(const QString &text) { return text.startsWith(envelopePrefix); }
std::optional<QString> sealChatMessage(const QString &, const std::optional<QByteArray> &, const std::optional<QString> &,
                                       const QMap<QString, QString> &, const QString &, const QString &,
                                       const QMap<QString, QString> &, const QByteArray &)
{
    return std::nullopt;
}
std::optional<Core> openChatEnvelope(const QString &, const QString &, const QString &, const QString &,
                                     const QByteArray &, WrapKeys &)
{
    return std::nullopt;
}
QMap<QString, QString> chatMessageExtras(const std::optional<cloud::ChatReply> &, const std::optional<QString> &) { return {}; }
QMap<QString, QString> filterChatExtras(const QMap<QString, QString> &) { return {}; }
std::optional<SealedFile> sealChatFile(const QString &) { return std::nullopt; }
std::optional<QString> openChatFile(const QString &, const QByteArray &, const QString &) { return std::nullopt; }
} // namespace dunmar::ChatCrypto
