#include "vocabulary/VocabularyWords.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::vocabulary;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
QStringList l(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out << u(w);
    return out;
}
} // namespace

TEST(VocabularyWords, Split)
{
    const struct {
        const char *text;
        QStringList words;
    } cases[] = {
        {"Сбер; Тинькофф,\nAlfa-Bank", l({"Сбер", "Тинькофф", "Alfa-Bank"})},
        {"«Альфа»", l({"Альфа"})},
        {"Озон\r\nПЭК\tВБ", l({"Озон", "ПЭК", "ВБ"})},
        {"a, Ж, ok", l({"ok"})},
        {"Озон, озон, Озон", l({"Озон", "озон", "Озон"})}, // the settings rule drops them
        {" , ;;  ...\n!!", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split(u(c.text)), c.words) << c.text;
    EXPECT_TRUE(split(QString(41, u'ж')).isEmpty());
    EXPECT_EQ(split(QString(40, u'ж')).size(), 1);
    // Characters as the user sees them: an accent does not count on its own.
    EXPECT_EQ(split(QString(39, u'e') + QString::fromUtf8("e\u0301")).size(), 1);
}

TEST(VocabularyWords, FreshDropsWhatIsThereIgnoringCase)
{
    EXPECT_EQ(fresh(l({"сбер", "Тинькофф", "ТИНЬКОФФ", "Озон"}), l({"Сбер"})), l({"Тинькофф", "Озон"}));
    EXPECT_EQ(fresh({}, l({"Сбер"})), QStringList());
}

TEST(VocabularyWords, SpokenTerms)
{
    const struct {
        QStringList texts;
        QStringList terms;
    } cases[] = {
        {l({"Apple, Google и Яндекс"}), l({"Apple", "Google", "Яндекс"})},
        {l({"сбер and тинькофф"}), l({"Сбер", "Тинькофф"})},
        {l({"Москва."}), l({"Москва"})},
        {l({"и мёд; я"}), l({"И мёд"})},
        {l({"северсталь, ламинат и керамзит"}), l({"Северсталь", "Ламинат", "Керамзит"})},
        {l({"озон", "ПЭК! озон?"}), l({"Озон", "ПЭК", "Озон"})},
        {{QString(41, u'ж') + QStringLiteral(", ok")}, l({"Ok"})},
        {l({"ßtraße"}), l({"SStraße"})}, // full upper-casing of the first letter
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spokenTerms(c.texts), c.terms) << c.texts.join('|').toStdString();
}

TEST(VocabularyWords, LiveText)
{
    EXPECT_EQ(liveText(l({"Озон", "ПЭК"}), u("дор")), u("Озон, ПЭК, дор"));
    EXPECT_EQ(liveText(l({"Озон,"}), {}), u("Озон"));
    EXPECT_EQ(liveText({}, u("  ")), QString());
    EXPECT_EQ(liveText(l({"Северсталь,", " ламинат,"}), u("и")), u("Северсталь, ламинат, и"));
    EXPECT_EQ(liveText(l({"Озон", ", "}), u("ПЭК")), u("Озон, ПЭК"));
}

TEST(VocabularyWords, NoticeCountsAndSummary)
{
    const struct {
        qsizetype n;
        const char *notice;
    } cases[] = {
        {1, "В словаре: +1 слово"},    {2, "В словаре: +2 слова"},    {5, "В словаре: +5 слов"},
        {11, "В словаре: +11 слов"},   {21, "В словаре: +21 слово"},  {22, "В словаре: +22 слова"},
        {111, "В словаре: +111 слов"}, {12, "В словаре: +12 слов"},   {3, "В словаре: +3 слова"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addedNotice(c.n), u(c.notice)) << c.n;
    EXPECT_EQ(summary(0), u("Научите Дунмар своим словам"));
    EXPECT_EQ(summary(4), u("4 слова"));
    EXPECT_EQ(exportText(l({"Озон", "ПЭК", "дорнит"})), u("Озон\nПЭК\nдорнит"));
    EXPECT_EQ(exportText({}), QString());
}

TEST(VocabularyWords, Suggestions)
{
    const struct {
        const char *name;
        QStringList texts;
        QStringList vocabulary;
        QStringList people;
        bool english;
        QStringList expected;
    } cases[] = {
        // A stop word at position 0, and two spellings seen once each.
        {"case forms", l({"Завтра созвон с Газпромом, Газпром ждёт"}), {}, {}, false, {}},
        {"hyphen cuts", l({"обсудили CRM и CRM-отчёт"}), {}, {}, false, l({"CRM"})},
        // Latin words count at position 0 in Russian, not in English.
        {"latin first", l({"Jira упала", "Jira снова"}), {}, {}, false, l({"Jira"})},
        {"latin first en", l({"Jira fell", "Jira again"}), {}, {}, true, {}},
        {"capital inside", l({"звонили из Северстали", "снова Северстали"}), {}, {}, false, l({"Северстали"})},
        {"lower cyrillic", l({"закупка керамзита", "снова керамзита"}), {}, {}, false, {}},
        {"in vocabulary", l({"про CRM", "опять CRM"}), l({"crm"}), {}, false, {}},
        {"a person's full name", l({"позвонить Ивану Петрову", "и Ивану"}), {}, l({"Ивану"}), false, {}},
        {"a part of a name", l({"сказал Иван", "потом Иван"}), {}, l({"Иван Петров"}), false, l({"Иван"})},
        {"stop words", l({"ну Сегодня", "вот Сегодня"}), {}, {}, false, {}},
        {"english stops", l({"see you Monday", "ok Monday", "call Acme", "ask Acme"}), {}, {}, true, l({"Acme"})},
        {"exact case", l({"Sber SBER", "Sber SBER"}), {}, {}, false, l({"Sber", "SBER"})},
        {"short", l({"про AI", "опять AI"}), {}, {}, false, {}},
        {"counts order", l({"BBB AAA AAA", "AAA BBB CCC CCC CCC CCC"}), {}, {}, false, l({"CCC", "AAA", "BBB"})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(suggestions(c.texts, c.vocabulary, c.people, c.english), c.expected) << c.name;
}

TEST(VocabularyWords, SuggestionsReadTheFirstTextsAndGiveTwelve)
{
    QStringList texts(kMaxTexts, u("про Alpha"));
    texts << u("про Omega") << u("про Omega");
    EXPECT_EQ(suggestions(texts, {}, {}, false), l({"Alpha"}));
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << u("про Term%1 и Term%1").arg(QChar(u'A' + i));
    EXPECT_EQ(suggestions(many, {}, {}, false).size(), kMaxSuggestions);
}
