#include "chat/ChatSearch.h"

#include "kit/UiText.h"
#include "people/NameRules.h"

#include <QTextBoundaryFinder>

namespace dunmar {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// The first n user-perceived characters.
QString firstCharacters(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (count < n && finder.toNextBoundary() != -1)
        ++count;
    return count < n ? text : text.left(finder.position());
}

} // namespace

QString chatMessagePreviewText(const cloud::ChatMessage &message)
{
    if (message.ref == QLatin1String("deleted"))
        return uiText("Сообщение удалено");
    QStringList lines;
    QString line;
    for (QChar c : message.text) {
        if (isLineBreak(c)) {
            if (!line.isEmpty())
                lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    const QString joined = trimHorizontal(lines.join(u' '));
    if (!joined.isEmpty())
        return firstCharacters(joined, 140);
    if (message.attach) {
        const QString &kind = message.attach->kind;
        if (kind == QLatin1String("voice"))
            return uiText("🎤 Голосовое");
        if (kind == QLatin1String("photo"))
            return uiText("📷 Фото");
        if (kind == QLatin1String("video") || kind == QLatin1String("circle"))
            return uiText("🎥 Кружок");
        return QStringLiteral("📎 ") + message.attach->name;
    }
    return uiText("Сообщение");
}

QString chatSearchForm(const QString &text)
{
    const QString lower = text.toLower().replace(u'ё', u'е');
    QStringList runs;
    QString run;
    const QList<uint> cs = lower.toUcs4();
    for (uint c : cs) {
        const bool kept = QChar::isLetterOrNumber(char32_t(c));
        if (kept) {
            run += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs.join(u' ');
}

QStringList chatRoomSearchNames(const cloud::ChatRoom &room, const QMap<QString, QString> &names)
{
    QStringList out{room.title};
    if (room.kind == QLatin1String("team"))
        out << uiText("Общий");
    if (room.members)
        for (const QString &account : *room.members)
            if (names.contains(account))
                out << names.value(account);
    return out;
}

ChatSearchNames chatSearchNamesOf(const cloud::ChatRoom &room, const QMap<QString, QString> &names)
{
    ChatSearchNames out;
    out.names = chatRoomSearchNames(room, names);
    for (const QString &name : std::as_const(out.names))
        out.forms << chatSearchForm(name);
    return out;
}

ChatQuery chatQueryOf(const QString &query)
{
    ChatQuery q{query, chatSearchForm(query), {}};
    // Two words agree up to an ending only when both are 2 letters or more and
    // share their first three (or are equal): a name without them is skipped.
    const QString first = firstNameWord(query);
    if (first.toUcs4().size() >= 2)
        q.stem = first.toUcs4().size() >= 3 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(first.toUcs4().constData()), 3) : first;
    return q;
}

bool chatNamesMatchQuery(const ChatQuery &query, const ChatSearchNames &names)
{
    if (query.form.isEmpty())
        return true;
    for (qsizetype i = 0; i < names.names.size(); ++i) {
        const QString &form = names.forms[i];
        if (form.contains(query.form))
            return true;
        if (query.stem.isEmpty() || !form.contains(query.stem))
            continue;
        if (namesMatch(query.text, names.names[i]))
            return true;
        for (const QString &word : form.split(u' ', Qt::SkipEmptyParts))
            if (namesMatch(query.text, word))
                return true;
    }
    return false;
}

bool chatRoomMatchesQuery(const QString &query, const cloud::ChatRoom &room, const QMap<QString, QString> &names)
{
    const ChatQuery q = chatQueryOf(query);
    return q.form.isEmpty() || chatNamesMatchQuery(q, chatSearchNamesOf(room, names));
}

} // namespace dunmar
