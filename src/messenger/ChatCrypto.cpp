#include "messenger/ChatCrypto.h"

#include "platform/Graphemes.h"
#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace dunmar::ChatCrypto {

namespace {

constexpr int shortestBox = crypto::gcm::nonceSize + crypto::gcm::tagSize;

// Standard base64 with padding and nothing else: what decodes must encode
// back to the very same text.
std::optional<QByteArray> strictBase64(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const QByteArray latin = text.toLatin1();
    if (latin.isEmpty() || QString::fromLatin1(latin) != text)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != latin)
        return std::nullopt;
    return decoded.decoded;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> wrapKey(const QByteArray &identity, const QByteArray &peer, const QString &room,
                                  const QString &sender, const QString &recipient)
{
    const auto secret = crypto::x25519::sharedSecret(identity, peer);
    if (!secret)
        return std::nullopt;
    const QByteArray info = wrapLabel() + sender.toUtf8() + '|' + recipient.toUtf8();
    const QByteArray key = crypto::hkdfSha256(*secret, room.toUtf8(), info, crypto::gcm::keySize);
    if (key.size() != crypto::gcm::keySize)
        return std::nullopt;
    return key;
}

std::optional<QJsonObject> jsonObject(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QByteArray> openBox(const QByteArray &key, const QByteArray &box)
{
    if (box.size() < shortestBox)
        return std::nullopt;
    return crypto::gcm::open(key, box);
}

} // namespace

QByteArray wrapLabel()
{
    return QByteArrayLiteral("dunmar.chat1");
}

const QStringList &chatExtraKeys()
{
    static const QStringList keys{QStringLiteral("ri"), QStringLiteral("rt"), QStringLiteral("rs"), QStringLiteral("fw")};
    return keys;
}

bool isEnvelope(const QString &text)
{
    return text.startsWith(envelopePrefix);
}

QMap<QString, QString> filterChatExtras(const QMap<QString, QString> &extras)
{
    QMap<QString, QString> out;
    for (auto it = extras.begin(); it != extras.end(); ++it)
        if (chatExtraKeys().contains(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

QMap<QString, QString> chatMessageExtras(const std::optional<cloud::ChatReply> &reply,
                                         const std::optional<QString> &forwardedFrom)
{
    QMap<QString, QString> out;
    if (reply) {
        out.insert(QStringLiteral("ri"), reply->id);
        out.insert(QStringLiteral("rt"), leftGraphemes(reply->text, 300));
        out.insert(QStringLiteral("rs"), reply->sender);
    }
    if (forwardedFrom && !forwardedFrom->isEmpty())
        out.insert(QStringLiteral("fw"), leftGraphemes(*forwardedFrom, 80));
    return out;
}

std::optional<QString> sealChatMessage(const QString &text, const std::optional<QByteArray> &fileKey,
                                       const std::optional<QString> &name, const QMap<QString, QString> &extras,
                                       const QString &room, const QString &me, const QMap<QString, QString> &keys,
                                       const QByteArray &identity)
{
    const auto ownPub = crypto::x25519::publicKey(identity);
    if (!ownPub || keys.isEmpty() || !keys.contains(me))
        return std::nullopt;

    QJsonObject inner;
    const QMap<QString, QString> passed = filterChatExtras(extras);
    for (auto it = passed.begin(); it != passed.end(); ++it)
        inner.insert(it.key(), it.value());
    inner.insert(QStringLiteral("t"), text);
    inner.insert(QStringLiteral("i"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    inner.insert(QStringLiteral("a"), QString::number(Clock::instance().now().toSecsSinceEpoch()));
    if (fileKey)
        inner.insert(QStringLiteral("f"), base64(*fileKey));
    if (name)
        inner.insert(QStringLiteral("n"), *name);

    const QByteArray contentKey = crypto::randomBytes(crypto::gcm::keySize);
    if (contentKey.size() != crypto::gcm::keySize)
        return std::nullopt;
    const auto content = crypto::gcm::seal(contentKey, QJsonDocument(inner).toJson(QJsonDocument::Compact));
    if (!content)
        return std::nullopt;

    QJsonObject boxes;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const auto peer = strictBase64(it.value());
        if (!peer)
            return std::nullopt;
        const auto wrap = wrapKey(identity, *peer, room, me, it.key());
        if (!wrap)
            return std::nullopt;
        const auto box = crypto::gcm::seal(*wrap, contentKey);
        if (!box)
            return std::nullopt;
        boxes.insert(it.key(), base64(*box));
    }

    const QJsonObject outer{{QStringLiteral("v"), 1},
                            {QStringLiteral("p"), base64(*ownPub)},
                            {QStringLiteral("c"), base64(*content)},
                            {QStringLiteral("k"), boxes}};
    return envelopePrefix + base64(QJsonDocument(outer).toJson(QJsonDocument::Compact));
}

std::optional<Core> openChatEnvelope(const QString &text, const QString &room, const QString &sender,
                                     const QString &me, const QByteArray &identity, WrapKeys &wrapKeys)
{
    if (!isEnvelope(text))
        return std::nullopt;
    const auto outerBytes = strictBase64(QJsonValue(text.mid(envelopePrefix.size())));
    if (!outerBytes)
        return std::nullopt;
    const auto outerObject = jsonObject(*outerBytes);
    if (!outerObject)
        return std::nullopt;
    const QJsonObject &outer = *outerObject;

    const auto senderKey = strictBase64(outer.value(QLatin1String("p")));
    if (!senderKey || senderKey->size() != crypto::x25519::keySize)
        return std::nullopt;
    const QJsonValue boxesValue = outer.value(QLatin1String("k"));
    if (!boxesValue.isObject())
        return std::nullopt;
    const auto keyBox = strictBase64(boxesValue.toObject().value(me));
    const auto contentBox = strictBase64(outer.value(QLatin1String("c")));
    if (!keyBox || !contentBox)
        return std::nullopt;
    const auto ownPub = crypto::x25519::publicKey(identity);
    if (!ownPub)
        return std::nullopt;

    const QString senderPub = base64(*senderKey);
    const QString cacheKey = base64(*ownPub) + u'|' + senderPub + u'|' + room + u'|' + sender + u'|' + me;
    QByteArray wrap = wrapKeys.value(cacheKey);
    if (wrap.isEmpty()) {
        const auto derived = wrapKey(identity, *senderKey, room, sender, me);
        if (!derived)
            return std::nullopt;
        wrap = *derived;
        wrapKeys.insert(cacheKey, wrap);
    }

    const auto contentKey = openBox(wrap, *keyBox);
    if (!contentKey || contentKey->size() != crypto::gcm::keySize)
        return std::nullopt;
    const auto plain = openBox(*contentKey, *contentBox);
    if (!plain)
        return std::nullopt;
    const auto innerObject = jsonObject(*plain);
    if (!innerObject)
        return std::nullopt;
    const QJsonObject &inner = *innerObject;
    for (auto it = inner.begin(); it != inner.end(); ++it)
        if (!it.value().isString())
            return std::nullopt;

    Core core;
    core.text = inner.value(QLatin1String("t")).toString();
    if (inner.contains(QLatin1String("i")))
        core.inner = inner.value(QLatin1String("i")).toString();
    if (inner.contains(QLatin1String("f"))) {
        const auto decoded = QByteArray::fromBase64Encoding(inner.value(QLatin1String("f")).toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            core.fileKey = decoded.decoded;
    }
    if (inner.contains(QLatin1String("n")))
        core.name = inner.value(QLatin1String("n")).toString();
    for (const QString &key : chatExtraKeys())
        if (inner.contains(key))
            core.extra.insert(key, inner.value(key).toString());
    core.senderPub = senderPub;
    return core;
}

} // namespace dunmar::ChatCrypto
