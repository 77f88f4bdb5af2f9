#include "kit/ShownNames.h"

#include <QList>

namespace dunmar {

namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t leftToRightIsolate = 0x2066;
constexpr char16_t popIsolate = 0x2069;

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x206A && c <= 0x206F)
           || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool breaksLine(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString cleanedName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        if (isDirectionControl(c))
            continue;
        out += breaksLine(c) ? QChar(u' ') : ch;
    }
    return out;
}

bool readsRightToLeft(const QString &clean)
{
    for (const uint c : clean.toUcs4()) {
        const QChar::Direction d = QChar::direction(char32_t(c));
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN)
            return true;
    }
    return false;
}

QString isolatedName(const QString &name)
{
    const QString clean = cleanedName(name);
    if (clean.trimmed().isEmpty())
        return {};
    if (!readsRightToLeft(clean))
        return clean;
    return QString(QChar(firstStrongIsolate)) + clean + QChar(popIsolate);
}

QString isolatedFileName(const QString &name)
{
    const QString clean = cleanedName(name);
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == clean.size() - 1 || !readsRightToLeft(clean))
        return isolatedName(clean);
    return QString(QChar(leftToRightIsolate)) + QChar(firstStrongIsolate) + clean.left(dot) + QChar(popIsolate)
           + clean.mid(dot) + QChar(popIsolate);
}

} // namespace dunmar
