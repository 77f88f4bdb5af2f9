#include "chat/ChatReactionRules.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <algorithm>

namespace dunmar::chatreact {

const QStringList &choices()
{
    static const QStringList six{QStringLiteral("\u2764\uFE0F"), QStringLiteral("👍"), QStringLiteral("😂"),
                                 QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🙏")};
    return six;
}

namespace {
int rank(const QString &emoji)
{
    const qsizetype at = choices().indexOf(emoji);
    return at < 0 ? 99 : int(at);
}
} // namespace

QList<Chip> chips(const QMap<QString, QString> &reactions, const QString &me)
{
    QMap<QString, int> counts;
    for (const QString &emoji : reactions)
        ++counts[emoji];
    const auto own = reactions.constFind(me);
    QList<Chip> out;
    out.reserve(counts.size());
    for (auto it = counts.begin(); it != counts.end(); ++it)
        out.append({it.key(), it.value(), own != reactions.constEnd() && *own == it.key()});
    std::sort(out.begin(), out.end(), [](const Chip &a, const Chip &b) {
        if (a.count != b.count)
            return a.count > b.count;
        const int ra = rank(a.emoji), rb = rank(b.emoji);
        if (ra != rb)
            return ra < rb;
        return a.emoji < b.emoji;
    });
    return out;
}

QVariantList chipMaps(const QList<Chip> &chips)
{
    QVariantList out;
    out.reserve(chips.size());
    for (const Chip &c : chips)
        out.append(QVariantMap{{QStringLiteral("emoji"), c.emoji},
                               {QStringLiteral("count"), c.count},
                               {QStringLiteral("mine"), c.mine}});
    return out;
}

bool isShortEmoji(const QString &text)
{
    if (text.isEmpty() || text.toUtf8().size() > 32)
        return false;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    if (clusters.toNextBoundary() != text.size())
        return false;
    // Pictographs are symbols; keycaps and text symbols shown as emoji carry their marks.
    const char32_t first = text.at(0).isHighSurrogate() && text.size() > 1
                               ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                               : char32_t(text.at(0).unicode());
    return QChar::category(first) == QChar::Symbol_Other || text.contains(QChar(0xFE0F))
        || text.contains(QChar(0x20E3));
}

Cleaned clean(const QMap<QString, QString> &reactions, const QSet<QString> &accounts)
{
    Cleaned out;
    for (auto it = reactions.begin(); it != reactions.end(); ++it) {
        if (accounts.contains(it.key()) && isShortEmoji(it.value()))
            out.reactions.insert(it.key(), it.value());
        else
            ++out.dropped;
    }
    return out;
}

std::optional<QString> toggled(const QMap<QString, QString> &reactions, const QString &me, const QString &chosen)
{
    const auto own = reactions.constFind(me);
    if (own != reactions.constEnd() && *own == chosen)
        return std::nullopt;
    return chosen;
}

QMap<QString, QString> withOwn(QMap<QString, QString> reactions, const QString &me, const std::optional<QString> &emoji)
{
    if (emoji)
        reactions.insert(me, *emoji);
    else
        reactions.remove(me);
    return reactions;
}

QString quickReaction(const QString &stored)
{
    return choices().contains(stored) ? stored : choices().first();
}

} // namespace dunmar::chatreact
