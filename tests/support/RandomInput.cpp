#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace dunmar::test {

namespace {

const QStringList &hostileStrings()
{
    static const QStringList list = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("../../etc/passwd"),
        QStringLiteral("/absolute/path"),
        QStringLiteral("..\\windows\\path"),
        QStringLiteral("<b>bold</b><img src=x onerror=alert(1)>"),
        QStringLiteral("'; DROP TABLE t; --"),
        QStringLiteral("$(rm -rf ~)"),
        QString(QChar(0)) + QStringLiteral("after-nul"),
        QStringLiteral("line\nbreak\r\ttab"),
        QString(QChar(0x202E)) + QStringLiteral("txt.exe"),
        QStringLiteral("АВСЕНКМОРТХ"),   // Cyrillic lookalikes of Latin letters
        QStringLiteral("😀👍🏽🇷🇺"),
        QString(QChar(0xFEFF)) + QStringLiteral("bom"),
        QStringLiteral("%s%n%x%d"),
        QStringLiteral("null"),
        QStringLiteral("-1"),
        QStringLiteral("1e309"),
        QStringLiteral("0000-00-00T00:00:00Z"),
        QStringLiteral("dunmar://../../x"),
        QStringLiteral("javascript:alert(1)"),
    };
    return list;
}

} // namespace

QString Mutator::hostileString()
{
    if (chance(10))
        return QString(4096 + below(70000), QChar(u'a' + below(26)));
    return hostileStrings().at(below(int(hostileStrings().size())));
}

QString Mutator::randomString(int maxLength)
{
    static const QString alphabets[] = {
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"),
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"),
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя "),
        QStringLiteral("0123456789-:.TZ+"),
        QStringLiteral("/\\.:%?#&=@ "),
    };
    if (chance(15))
        return hostileString();
    const QString &alphabet = alphabets[below(5)];
    const int length = below(maxLength + 1);
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += alphabet.at(below(int(alphabet.size())));
    return out;
}

double Mutator::edgeNumber()
{
    static const double edges[] = {
        0.0, -0.0, -1.0, 1.0, 0.5, -0.5, 2147483647.0, 2147483648.0, -2147483649.0,
        9007199254740993.0, 1e18, -1e18, 1e300, -1e300,
        std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), 4.0, 99.0, 1e9,
    };
    if (chance(30))
        return double(qint64(m_rng.generate64() >> below(64)) * (chance(50) ? 1 : -1));
    return edges[below(int(std::size(edges)))];
}

QJsonValue Mutator::retype(const QJsonValue &value)
{
    switch (below(7)) {
    case 0: return QJsonValue();                    // null
    case 1: return QJsonValue(chance(50));
    case 2: return QJsonValue(edgeNumber());
    case 3: return QJsonValue(randomString());
    case 4: return QJsonArray{ value };
    case 5: return QJsonObject{ { QStringLiteral("value"), value } };
    default:
        if (value.isString())
            return QJsonValue(value.toString().toDouble());
        return QJsonValue(QString::number(value.toDouble()));
    }
}

QJsonValue Mutator::mutateAt(const QJsonValue &value, int depth)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        const QStringList keys = object.keys();
        // Go deeper most of the time when there is something to go into.
        if (!keys.isEmpty() && depth < 8 && chance(60)) {
            const QString key = keys.at(below(int(keys.size())));
            object.insert(key, mutateAt(object.value(key), depth + 1));
            return object;
        }
        switch (below(5)) {
        case 0:
            if (!keys.isEmpty())
                object.remove(keys.at(below(int(keys.size()))));
            break;
        case 1:
            if (keys.size() >= 2) {
                const QString a = keys.at(below(int(keys.size())));
                const QString b = keys.at(below(int(keys.size())));
                const QJsonValue va = object.value(a);
                object.insert(a, object.value(b));
                object.insert(b, va);
            }
            break;
        case 2:
            object.insert(randomString(12), retype(QJsonValue(randomString())));
            break;
        case 3:
            if (!keys.isEmpty()) {
                const QString key = keys.at(below(int(keys.size())));
                object.insert(key, retype(object.value(key)));
            }
            break;
        default:
            return retype(value);
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (!array.isEmpty() && depth < 8 && chance(60)) {
            const int i = below(int(array.size()));
            array.replace(i, mutateAt(array.at(i), depth + 1));
            return array;
        }
        switch (below(4)) {
        case 0:
            if (!array.isEmpty())
                array.removeAt(below(int(array.size())));
            break;
        case 1:
            if (!array.isEmpty())
                array.append(array.at(below(int(array.size()))));
            break;
        case 2:
            array.insert(below(int(array.size()) + 1), retype(QJsonValue(randomString())));
            break;
        default:
            return retype(value);
        }
        return array;
    }
    if (value.isString()) {
        QString text = value.toString();
        switch (below(5)) {
        case 0: return text + text + randomString();                 // lengthened
        case 1: return text.left(below(int(text.size()) + 1));        // cut
        case 2: return hostileString();
        case 3: return randomString();
        default: return retype(value);
        }
    }
    if (value.isDouble()) {
        if (chance(70))
            return QJsonValue(edgeNumber());
        return retype(value);
    }
    return retype(value);
}

QJsonValue Mutator::mutate(const QJsonValue &valid)
{
    return mutateAt(valid, 0);
}

QJsonValue Mutator::mutate(const QJsonValue &valid, int rounds)
{
    QJsonValue value = valid;
    const int n = 1 + below(qMax(1, rounds));
    for (int i = 0; i < n; ++i)
        value = mutateAt(value, 0);
    return value;
}

QByteArray Mutator::mutateBytes(const QByteArray &valid)
{
    QByteArray bytes = valid;
    switch (below(5)) {
    case 0:
        bytes.truncate(below(int(bytes.size()) + 1));
        break;
    case 1:
        if (!bytes.isEmpty())
            bytes[below(int(bytes.size()))] ^= char(1 << below(8));
        break;
    case 2: {
        QByteArray insert;
        const int n = 1 + below(16);
        for (int i = 0; i < n; ++i)
            insert += char(below(256));
        bytes.insert(below(int(bytes.size()) + 1), insert);
        break;
    }
    case 3:
        if (!bytes.isEmpty()) {
            const int at = below(int(bytes.size()));
            bytes.remove(at, 1 + below(int(bytes.size()) - at));
        }
        break;
    default:
        if (!bytes.isEmpty()) {
            const int at = below(int(bytes.size()));
            bytes.insert(at, bytes.mid(at, 1 + below(64)));
        }
        break;
    }
    return bytes;
}

QByteArray Mutator::mutateListFile(const QJsonArray &valid, int round)
{
    const QJsonValue mutated = mutate(valid, 1 + below(3));
    QByteArray bytes = mutated.isArray() ? QJsonDocument(mutated.toArray()).toJson(QJsonDocument::Compact)
                                         : QByteArray("{}");
    if (round % 5 == 0)
        bytes = mutateBytes(bytes);
    return bytes;
}

} // namespace dunmar::test
