#include "chat/ChatLongText.h"

namespace dunmar::longtext {

namespace {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// The end of the first `lines` lines (the index of the last one's break),
// or the text's size when it has fewer.
qsizetype endOfLines(const QString &text, int lines)
{
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' && ++seen == lines)
            return i;
    }
    return text.size();
}

// A cut at `at` moved back off the middle of a surrogate pair.
qsizetype wholeCharacters(const QString &text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

// A cut no later than `limit`, after a break or else a space found no
// earlier than `earliest`, else at the limit.
qsizetype cutBefore(const QString &text, qsizetype limit, qsizetype earliest)
{
    for (qsizetype i = limit; i > earliest; --i)
        if (isBreak(text.at(i - 1)))
            return i;
    for (qsizetype i = limit; i > earliest; --i)
        if (text.at(i - 1).isSpace())
            return i;
    return wholeCharacters(text, limit);
}

} // namespace

bool isLong(const QString &text)
{
    return text.size() > bubbleCharacters || endOfLines(text, bubbleLines) < text.size();
}

QString beginning(const QString &text)
{
    if (!isLong(text))
        return text;
    const qsizetype lines = endOfLines(text, bubbleLines);
    const qsizetype cut = lines <= bubbleCharacters ? lines
                                                    : cutBefore(text, bubbleCharacters, bubbleCharacters - bubbleCharacters / 5);
    QString out = text.left(cut);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out + QChar(0x2026);
}

QStringList pieces(const QString &text)
{
    QStringList out;
    qsizetype from = 0;
    while (text.size() - from > pieceCharacters) {
        qsizetype cut = from + cutBefore(text.mid(from, pieceCharacters + 1), pieceCharacters, pieceCharacters / 2);
        if (cut <= from)
            cut = from + pieceCharacters;
        out.append(text.mid(from, cut - from));
        from = cut;
    }
    if (from < text.size() || out.isEmpty())
        out.append(text.mid(from));
    return out;
}

} // namespace dunmar::longtext
