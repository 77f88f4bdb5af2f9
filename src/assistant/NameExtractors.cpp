#include "assistant/PhraseTools.h"
#include "assistant/VoiceCommand.h"

#include <QCoreApplication>
#include <QSet>

#include <utility>
#include <vector>

namespace dunmar {

using namespace phrase;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

QString lettersOnly(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if (c.isLetter())
            out += c;
    }
    return out;
}

using Endings = std::vector<std::pair<QString, QString>>;

QString nominative(const QString &word, const QStringList &known, const Endings &rules)
{
    if (const auto name = VoiceCommand::matchKnownName(word, known))
        return *name;
    const QString lowered = word.toLower();
    for (const auto &[ending, replacement] : rules) {
        if (lowered.endsWith(ending) && lowered.size() > ending.size() + 1)
            return capitalised(lowered.left(lowered.size() - ending.size()) + replacement);
    }
    return capitalised(word);
}

QStringList splitNames(const QString &first, const QString &more, const QString &separators)
{
    QStringList words{first};
    QString piece;
    auto flush = [&] {
        if (!piece.isEmpty() && piece != s("и") && piece != s("and"))
            words.append(piece);
        piece.clear();
    };
    for (const QChar c : more) {
        if (separators.contains(c))
            flush();
        else
            piece += c;
    }
    flush();
    return words;
}

} // namespace

const QSet<QString> &englishNotAPerson()
{
    static const QSet<QString> words = {
        s("me"), s("you"), s("him"), s("her"), s("them"), s("us"), s("it"), s("my"), s("the"), s("a"),
        s("an"), s("our"), s("everyone"), s("everybody"), s("all"), s("team"), s("someone"),
        s("somebody"), s("computer")};
    return words;
}

const QSet<QString> &russianStopWords()
{
    static const QSet<QString> words = {s("утра"), s("обеда"), s("тобой"), s("ним"), s("ней"),
                                        s("ними"), s("вами"), s("нами"), s("собой")};
    return words;
}

std::optional<QString> VoiceCommand::matchKnownName(const QString &spoken, const QStringList &known)
{
    const QString word = spoken.toLower();
    if (word.size() < 3)
        return std::nullopt;
    const QString stem = word.left(word.size() <= 4 ? 3 : 4);
    QStringList candidates;
    QSet<QString> seen;
    for (const QString &name : known) {
        const QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
        const QString first = pieces.isEmpty() ? QString() : pieces.first().toLower();
        if (!first.startsWith(stem) || std::abs(first.size() - word.size()) >= 4)
            continue;
        const QString key = lettersOnly(name);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        candidates.append(name);
    }
    if (candidates.size() == 1)
        return candidates.first();
    return std::nullopt;
}

VoiceCommand::Participants VoiceCommand::englishParticipants(const QString &text, const QStringList &known)
{
    const auto &re = compiled("\\s(?:[Ww]ith)\\s+(\\p{L}+)((?:\\s*(?:,|and|&)\\s*\\p{Lu}\\p{L}*)*)", false);
    const auto m = re.match(u' ' + text + u' ');
    if (!re.isValid() || !m.hasMatch())
        return {};
    Participants out;
    for (const QString &word : splitNames(m.captured(1), m.captured(2), s(", &"))) {
        if (englishNotAPerson().contains(word.toLower()))
            continue;
        out.names.append(matchKnownName(word, known).value_or(capitalised(word)));
        out.spoken.append(capitalised(word));
    }
    return out;
}

VoiceCommand::Participants VoiceCommand::russianParticipants(const QString &text, const QStringList &known)
{
    const auto g = regexGroups(u' ' + text + u' ',
                               s("\\sсо?\\s+([А-ЯЁа-яё]+)((?:\\s*(?:,|и)\\s*[А-ЯЁа-яё]+(?:ом|ем|ой|ей|ым|им))*)"));
    if (!g)
        return {};
    Participants out;
    for (const QString &word : splitNames(g->at(1), g->at(2), s(", "))) {
        if (russianStopWords().contains(word.toLower()))
            continue;
        out.names.append(nominativeFromInstrumental(word, known));
        out.spoken.append(capitalised(word));
    }
    return out;
}

QString VoiceCommand::nominativeFromInstrumental(const QString &word, const QStringList &known)
{
    static const Endings rules = {{s("ием"), s("ий")}, {s("еем"), s("ей")}, {s("ьей"), s("ья")},
                                  {s("шей"), s("ша")}, {s("щей"), s("ща")}, {s("жей"), s("жа")},
                                  {s("чей"), s("ча")}, {s("ой"), s("а")},   {s("ей"), s("я")},
                                  {s("рем"), s("рь")}, {s("лем"), s("ль")}, {s("ом"), QString()}};
    return nominative(word, known, rules);
}

QString VoiceCommand::nominativeFromDative(const QString &word, const QStringList &known)
{
    static const Endings rules = {{s("ию"), s("ий")}, {s("ии"), s("ия")}, {s("ею"), s("ей")},
                                  {s("ре"), s("ра")}, {s("ле"), s("ла")}, {s("рю"), s("рь")},
                                  {s("лю"), s("ль")}, {s("ю"), s("й")},   {s("у"), QString()},
                                  {s("е"), s("а")}};
    return nominative(word, known, rules);
}

QString VoiceCommand::russianMeetingTitle(const QStringList &names)
{
    const QString joined = names.join(QCoreApplication::translate("Dunmar", " и "));
    const QString first = names.isEmpty() ? QString() : names.first().toLower();
    const bool so = first.size() >= 2 && s("сзшжщ").contains(first.at(0)) && !s("аеёиоуыэюя").contains(first.at(1));
    return so ? QCoreApplication::translate("Dunmar", "Встреча со %1").arg(joined)
              : QCoreApplication::translate("Dunmar", "Встреча с %1").arg(joined);
}

} // namespace dunmar
