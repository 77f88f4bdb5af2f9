#include "people/NickRules.h"

#include "kit/UiText.h"
#include "people/Person.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace dunmar {

namespace {

bool isNickSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

QString normalizeNick(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isNickSpace(text[from]))
        ++from;
    while (to > from && isNickSpace(text[to - 1]))
        --to;
    QString nick = text.mid(from, to - from).toLower();
    if (nick.startsWith(QLatin1Char('@')))
        nick.remove(0, 1);
    return nick;
}

std::optional<QString> validateNick(const QString &text)
{
    const QString nick = normalizeNick(text);
    const qsizetype length = nick.toUcs4().size();
    if (length < 3 || length > 24)
        return uiText("Ник — от 3 до 24 знаков");
    for (QChar c : nick) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!ok)
            return uiText("Только латиница, цифры, _ и .");
    }
    if (nick.startsWith(QLatin1Char('.')) || nick.endsWith(QLatin1Char('.')) || nick.contains(QLatin1String("..")))
        return uiText("Точка — не в начале, не в конце и не две подряд");
    return std::nullopt;
}

bool nicksAvailable(const std::optional<QMap<QString, bool>> &features)
{
    return features && features->value(QStringLiteral("nick"), false);
}

bool isAccountId(const QString &account)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Za-z0-9][A-Za-z0-9_-]{0,63})")));
    return form.match(account).hasMatch();
}

std::optional<ChatTarget> chatTargetFor(const Person &person)
{
    if (!person.account)
        return std::nullopt;
    return ChatTarget{*person.account, person.name, person.nick};
}

QList<KnownAccount> knownAccounts(const std::optional<QString> &own, const QList<cloud::ChatRoom> &rooms,
                                  const QList<cloud::Member> &members)
{
    QList<KnownAccount> out;
    QSet<QString> taken;
    auto isOwn = [&](const QString &account) { return own && *own == account; };
    for (const cloud::ChatRoom &room : rooms) {
        if (room.kind != QLatin1String("direct") || !room.account || isOwn(*room.account) || taken.contains(*room.account))
            continue;
        taken.insert(*room.account);
        out << KnownAccount{*room.account, room.title};
    }
    for (const cloud::Member &m : members) {
        if (m.me || isOwn(m.id) || taken.contains(m.id))
            continue;
        taken.insert(m.id);
        out << KnownAccount{m.id, m.name};
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(),
                     [&](const KnownAccount &a, const KnownAccount &b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

} // namespace dunmar
