#include "computer/TaskEnvelope.h"

#include "cloud/DataVault.h"
#include "platform/crypto/Crypto.h"

#include <QStringDecoder>

namespace dunmar::computer {

namespace {

bool validUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

QString jsonQuoted(const QString &text)
{
    if (!validUtf16(text))
        return QStringLiteral("\"\"");
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'/': out += QLatin1String("\\/"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QLatin1String("\\u00");
                out += QLatin1Char(hex[c.unicode() >> 4]);
                out += QLatin1Char(hex[c.unicode() & 0xf]);
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString taskJson(const QString &text, const QString &dir, const QUuid &n, const QDateTime &at, const QString &computer)
{
    const QString uuid = n.toString(QUuid::WithoutBraces).toUpper();
    const qint64 ms = at.toSecsSinceEpoch() * 1000;
    QString json = QLatin1String("{\"text\":") + jsonQuoted(text) + QLatin1String(",\"dir\":") + jsonQuoted(dir)
                   + QLatin1String(",\"n\":\"") + uuid + QLatin1String("\",\"at\":") + QString::number(ms);
    if (!computer.isEmpty())
        json += QLatin1String(",\"computer\":") + jsonQuoted(computer);
    return json + QLatin1Char('}');
}

std::optional<QString> sealTask(const std::optional<QByteArray> &key, const QString &text, const QString &dir,
                                const QDateTime &at, const QString &computer)
{
    if (!key)
        return std::nullopt;
    const QString sealed = DataVault::sealTextWith(key, taskJson(text, dir, QUuid::createUuid(), at, computer));
    if (!sealed.startsWith(DataVault::textPrefix))
        return std::nullopt;
    return sealed;
}

std::optional<QString> openTask(const QByteArray &key, const QString &sealed)
{
    if (!sealed.startsWith(DataVault::textPrefix))
        return std::nullopt;
    const auto box = QByteArray::fromBase64Encoding(sealed.mid(DataVault::textPrefix.size()).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!box)
        return std::nullopt;
    const auto plain = crypto::gcm::open(key, *box);
    if (!plain)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*plain);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace dunmar::computer
