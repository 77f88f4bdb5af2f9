#include "speech/LiveText.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

namespace dunmar {

namespace {

bool isTrailingMark(QChar c)
{
    static const QString marks = QStringLiteral(",.!?:;…");
    return marks.contains(c);
}

QString trimPunctuation(const QString &word)
{
    qsizetype from = 0;
    qsizetype to = word.size();
    while (from < to && word.at(from).isPunct())
        ++from;
    while (to > from && word.at(to - 1).isPunct())
        --to;
    return word.mid(from, to - from);
}

} // namespace

QList<std::pair<QString, LiveToken::Kind>> LiveText::tokenize(const QString &transcript, const QStringList &fillers)
{
    QStringList single;
    QList<std::pair<QString, QString>> pairs;
    for (const QString &entry : fillers) {
        if (!entry.contains(u' ')) {
            single.append(entry.toLower());
            continue;
        }
        const QStringList parts = entry.toLower().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 2)
            pairs.append({parts[0], parts[1]});
    }
    // Compared in any letter case without making lower-case copies.
    const auto isSingle = [&single](QStringView word) {
        return std::any_of(single.begin(), single.end(),
                           [word](const QString &f) { return word.compare(f, Qt::CaseInsensitive) == 0; });
    };

    QList<QStringView> words;
    words.reserve(transcript.size() / 5 + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= transcript.size(); ++i) {
        if (i == transcript.size() || transcript.at(i) == u' ' || transcript.at(i) == u'\n') {
            if (i > start)
                words.append(QStringView(transcript).mid(start, i - start));
            start = i + 1;
        }
    }

    QList<std::pair<QString, LiveToken::Kind>> out;
    out.reserve(words.size() + words.size() / 4);
    for (qsizetype i = 0; i < words.size(); ++i) {
        QStringView word = words[i];
        qsizetype cut = word.size();
        while (cut > 0 && isTrailingMark(word.at(cut - 1)))
            --cut;
        const QStringView punct = word.mid(cut);
        word = word.left(cut);
        if (!word.isEmpty()) {
            if (!pairs.isEmpty() && i + 1 < words.size()) {
                bool matched = false;
                QString next;
                for (const auto &[first, second] : pairs) {
                    if (word.compare(first, Qt::CaseInsensitive) != 0)
                        continue;
                    if (next.isNull())
                        next = trimPunctuation(words[i + 1].toString());
                    if (next.compare(second, Qt::CaseInsensitive) == 0) {
                        matched = true;
                        break;
                    }
                }
                if (matched) {
                    out.append({word.toString(), LiveToken::Kind::Filler});
                    out.append({next, LiveToken::Kind::Filler});
                    ++i;
                    continue;
                }
            }
            out.append({word.toString(), isSingle(word) ? LiveToken::Kind::Filler : LiveToken::Kind::Word});
        }
        if (!punct.isEmpty() && !(!out.isEmpty() && out.back().second == LiveToken::Kind::Filler))
            out.append({punct.toString(), LiveToken::Kind::Punct});
    }
    return out;
}

void LiveText::update(const QString &transcript, double now)
{
    const auto fresh = tokenize(transcript, removeFillers ? fillers : QStringList());
    qsizetype k = 0;
    const qsizetype common = std::min(tokens.size(), fresh.size());
    while (k < common && tokens[k].kind == fresh[k].second
           && tokens[k].text.compare(fresh[k].first, Qt::CaseInsensitive) == 0)
        ++k;
    tokens.resize(k);
    for (qsizetype i = k; i < fresh.size(); ++i)
        tokens.append(LiveToken{nextID++, fresh[i].first, fresh[i].second, now});
}

int LiveText::wordCount() const
{
    return int(std::count_if(tokens.begin(), tokens.end(), [](const LiveToken &t) { return t.kind == LiveToken::Kind::Word; }));
}

int LiveText::fillerCount() const
{
    return int(std::count_if(tokens.begin(), tokens.end(), [](const LiveToken &t) { return t.kind == LiveToken::Kind::Filler; }));
}

QString LiveText::plainText() const
{
    return shownText(-1);
}

QString LiveText::shownText(double now) const
{
    QString out;
    for (const LiveToken &token : tokens) {
        switch (token.kind) {
        case LiveToken::Kind::Filler:
            if (now >= 0 && (!removeFillers || now - token.born <= fillerLife)) {
                if (!out.isEmpty())
                    out += u' ';
                out += token.text;
            }
            break;
        case LiveToken::Kind::Punct:
            out += token.text;
            break;
        case LiveToken::Kind::Word:
            if (!out.isEmpty())
                out += u' ';
            out += token.text;
            break;
        }
    }
    return out;
}

double LiveText::clockNow()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(epoch.msecsTo(Clock::instance().now())) / 1000.0;
}

} // namespace dunmar
