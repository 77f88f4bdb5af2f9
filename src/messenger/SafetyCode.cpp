#include "messenger/SafetyCode.h"

#include "platform/crypto/Crypto.h"

#include <algorithm>

namespace dunmar::SafetyCode {

const QStringList &emojiTable()
{
    static const QStringList table = [] {
        // Pictures that read apart at a glance, in a fixed order.
        const char32_t points[64] = {
            0x1F436, 0x1F431, 0x1F42D, 0x1F439, 0x1F430, 0x1F98A, 0x1F43B, 0x1F43C,
            0x1F428, 0x1F42F, 0x1F981, 0x1F42E, 0x1F437, 0x1F438, 0x1F435, 0x1F414,
            0x1F427, 0x1F426, 0x1F986, 0x1F989, 0x1F434, 0x1F984, 0x1F41D, 0x1F98B,
            0x1F40C, 0x1F41E, 0x1F422, 0x1F40D, 0x1F419, 0x1F980, 0x1F42C, 0x1F433,
            0x1F332, 0x1F335, 0x1F340, 0x1F341, 0x1F344, 0x1F33B, 0x1F339, 0x1F31E,
            0x1F319, 0x2B50,  0x1F525, 0x1F308, 0x2744,  0x1F34E, 0x1F34C, 0x1F347,
            0x1F353, 0x1F352, 0x1F351, 0x1F34D, 0x1F955, 0x1F33D, 0x1F336, 0x1F36A,
            0x1F382, 0x2615,  0x1F3B8, 0x1F3B2, 0x1F680, 0x2693,  0x1F511, 0x1F514,
        };
        QStringList out;
        for (char32_t p : points)
            out.append(QString::fromUcs4(&p, 1));
        return out;
    }();
    return table;
}

QByteArray label()
{
    return QByteArrayLiteral("DunmarSafety/v1!");
}

Code compute(const QByteArray &ownKey, const QByteArray &peerKey)
{
    auto lessBytes = [](const QByteArray &a, const QByteArray &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return quint8(x) < quint8(y); });
    };
    const QByteArray &first = lessBytes(peerKey, ownKey) ? peerKey : ownKey;
    const QByteArray &second = &first == &ownKey ? peerKey : ownKey;

    QByteArray input = label();
    for (const QByteArray *key : {&first, &second}) {
        input.append(char(quint8(key->size() & 0xFF)));
        input.append(*key);
    }
    const QByteArray digest = crypto::sha256(input);
    auto byte = [&](int i) { return quint64(quint8(digest[i])); };

    quint64 n = 0;
    for (int i = 0; i < 6; ++i)
        n = (n << 8) | byte(i);
    Code code;
    for (int shift = 42; shift >= 0; shift -= 6)
        code.icons.append(emojiTable().at(int((n >> shift) & 63)));

    quint64 m = 0;
    for (int i = 8; i < 16; ++i)
        m = (m << 8) | byte(i);
    code.digits = QString::number(m % 1'000'000'000'000ull).rightJustified(12, QLatin1Char('0'));
    return code;
}

QString groupDigits(const QString &text)
{
    QStringList groups;
    for (qsizetype i = 0; i < text.size(); i += 4)
        groups.append(text.mid(i, 4));
    return groups.join(QLatin1Char(' '));
}

std::optional<QString> peerKey(const QString &account, const QMap<QString, QString> &pins,
                               const QMap<QString, QString> &pending)
{
    if (auto it = pending.constFind(account); it != pending.constEnd())
        return *it;
    if (auto it = pins.constFind(account); it != pins.constEnd())
        return *it;
    return std::nullopt;
}

} // namespace dunmar::SafetyCode
