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
        if (kind == QLatin1String("video"))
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

bool chatRoomMatchesQuery(const QString &query, const cloud::ChatRoom &room, const QMap<QString, QString> &names)
{
    const QString q = chatSearchForm(query);
    if (q.isEmpty())
        return true;
    for (const QString &name : chatRoomSearchNames(room, names)) {
        const QString form = chatSearchForm(name);
        if (form.contains(q) || namesMatch(query, name))
            return true;
        for (const QString &word : form.split(u' ', Qt::SkipEmptyParts))
            if (namesMatch(query, word))
                return true;
    }
    return false;
}

} // namespace dunmar
