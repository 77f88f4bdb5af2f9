#include "people/NameForms.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QStringList>

#include <algorithm>

namespace dunmar {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

enum class Gender { Unknown, Male, Female };

struct Form {
    QString word;
    Gender gender = Gender::Unknown;
};

bool cyrillicWord(const QString &word)
{
    return word.size() >= 2 && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
               return c.script() == QChar::Script_Cyrillic && c.isLetter();
           });
}

// The word with its last `cut` letters replaced, the case of the rest kept.
QString ending(const QString &word, qsizetype cut, const char *with)
{
    return word.left(word.size() - cut) + s(with);
}

// A first name: the genitive by its last letters; its gender only where the
// ending says it (а and я are also men's: Никита, Илья).
std::optional<Form> firstName(const QString &word)
{
    const QString w = word.toLower();
    // The names whose vowel drops or changes before the ending.
    static const std::pair<const char *, const char *> irregular[] = {
        {"павел", "Павла"}, {"лев", "Льва"}, {"пётр", "Петра"}, {"петр", "Петра"}};
    for (const auto &[nominative, genitive] : irregular) {
        if (w == s(nominative))
            return Form{s(genitive), Gender::Male};
    }
    const QChar last = w.back();
    const QChar before = w.at(w.size() - 2);
    if (last == u'а')
        return Form{ending(word, 1, s("гкхжшщч").contains(before) ? "и" : "ы"), Gender::Unknown};
    if (last == u'я')
        return Form{ending(word, 1, "и"), Gender::Unknown};
    if (last == u'й')
        return Form{ending(word, 1, "я"), Gender::Male};
    if (s("бвгдзклмнпрстфхцжшщч").contains(last))
        return Form{word + s("а"), Gender::Male};
    return std::nullopt;
}

// A patronymic or a surname of a Russian pattern, with the gender it says.
std::optional<Form> laterName(const QString &word)
{
    const QString w = word.toLower();
    struct Rule {
        const char *end;
        qsizetype cut;
        const char *with;
        Gender gender;
    };
    static const Rule rules[] = {
        {"ович", 0, "а", Gender::Male},  {"евич", 0, "а", Gender::Male},  {"ич", 0, "а", Gender::Male},
        {"овна", 1, "ы", Gender::Female}, {"евна", 1, "ы", Gender::Female}, {"ична", 1, "ы", Gender::Female},
        {"инична", 1, "ы", Gender::Female},
        {"ская", 2, "ой", Gender::Female}, {"цкая", 2, "ой", Gender::Female},
        {"ский", 2, "ого", Gender::Male}, {"цкий", 2, "ого", Gender::Male},
        {"ова", 1, "ой", Gender::Female}, {"ева", 1, "ой", Gender::Female}, {"ёва", 1, "ой", Gender::Female},
        {"ина", 1, "ой", Gender::Female}, {"ына", 1, "ой", Gender::Female},
        {"ов", 0, "а", Gender::Male},    {"ев", 0, "а", Gender::Male},    {"ёв", 0, "а", Gender::Male},
        {"ин", 0, "а", Gender::Male},    {"ын", 0, "а", Gender::Male},
    };
    for (const Rule &r : rules) {
        if (w.endsWith(s(r.end)) && w.size() > QString::fromUtf8(r.end).size())
            return Form{ending(word, r.cut, r.with), r.gender};
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> genitiveName(const QString &name)
{
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 3 || !std::all_of(words.cbegin(), words.cend(), cyrillicWord))
        return std::nullopt;
    const auto first = firstName(words.first());
    if (!first)
        return std::nullopt;
    QStringList out{first->word};
    Gender gender = Gender::Unknown;
    for (const QString &word : words.mid(1)) {
        const auto later = laterName(word);
        if (!later || (gender != Gender::Unknown && later->gender != gender))
            return std::nullopt;
        gender = later->gender;
        out.append(later->word);
    }
    // The first name must agree with them: before a woman's surname a name
    // read as a man's may be a woman's that does not change ("Карин Петрова"),
    // and before a man's pattern a name in а or я may be a woman's whose
    // surname does not change ("Анна Бабич").
    if (gender == Gender::Female && first->gender == Gender::Male)
        return std::nullopt;
    if (gender == Gender::Male && first->gender != Gender::Male)
        return std::nullopt;
    return out.join(u' ');
}

QString phraseWithGenitive(const char *phrase, const char *plain, const QString &name, const std::optional<QString> &second)
{
    auto filled = [&](const char *text, const QString &who) {
        return second ? uiText(text).arg(who, *second) : uiText(text).arg(who);
    };
    if (appLanguageIsEnglish())
        return filled(phrase, name);
    if (const auto genitive = genitiveName(name))
        return filled(phrase, *genitive);
    return filled(plain, name);
}

} // namespace dunmar
