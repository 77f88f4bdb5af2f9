#include "platform/NameTagger.h"

#include <gtest/gtest.h>

using namespace dunmar;
using K = TaggedName::Kind;

namespace {

struct Found {
    K kind;
    QString text;
    bool operator==(const Found &) const = default;
};

std::vector<Found> tag(const QString &text)
{
    std::vector<Found> out;
    for (const TaggedName &n : tagNames(text))
        out.push_back({n.kind, text.mid(n.start, n.length)});
    return out;
}

struct Case {
    const char *text;
    std::vector<std::pair<K, const char *>> names;
};

} // namespace

TEST(NameTagger, TagsPersonsAndOrganisationsByTheRules)
{
    const Case cases[] = {
        {"вчера звонил Иван Петров насчёт сметы", {{K::Person, "Иван Петров"}}},
        // A sentence's first word is not a name; the run after it still is.
        {"Вчера звонил Иван. Марина ответила", {{K::Person, "Иван"}}},
        {"Позвонить Олегу завтра", {{K::Person, "Олегу"}}},
        // All capitals, stop words and one-letter words are not names.
        {"обсудили CRM и ERP с командой", {}},
        {"встреча в Понедельник или во Вторник, до Мая", {}},
        {"ответ получил Человек 1 от Компания 2", {}},
        {"так сказал А и ушёл", {}},
        // Organisations: after the legal form, before the suffix, quotes included.
        {"договор с ООО «Ромашка» подписан", {{K::Organization, "«Ромашка»"}}},
        {"счёт от ПАО Северный Банк пришёл", {{K::Organization, "Северный Банк"}}},
        {"письмо для ИП Сидоров", {{K::Organization, "Сидоров"}}},
        {"we met Acme Widgets Inc yesterday", {{K::Organization, "Acme Widgets"}}},
        {"a call with \"Blue Sky\" LLC about it", {{K::Organization, "\"Blue Sky\""}}},
        {"Globex, Ltd. sent it", {{K::Organization, "Globex"}}},
        {"поставка от IBM GmbH и от Анны Ли", {{K::Organization, "IBM"}, {K::Person, "Анны Ли"}}},
        // Punctuation ends a run; hyphenated names stay one word.
        {"пришли Анна-Мария, Пётр и Ольга", {{K::Person, "Анна-Мария"}, {K::Person, "Пётр"}, {K::Person, "Ольга"}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        std::vector<Found> expected;
        for (const auto &[kind, text] : c.names)
            expected.push_back({kind, QString::fromUtf8(text)});
        const auto found = tag(QString::fromUtf8(c.text));
        EXPECT_EQ(found.size(), expected.size()) << c.text;
        for (size_t i = 0; i < std::min(found.size(), expected.size()); ++i) {
            EXPECT_EQ(found[i].kind, expected[i].kind) << c.text << " #" << i;
            EXPECT_EQ(found[i].text.toStdString(), expected[i].text.toStdString()) << c.text;
        }
    }
}

TEST(NameTagger, RangesNeverOverlapAndStayInside)
{
    const QString text = QStringLiteral("ООО «Ромашка» и Acme Inc. Встреча: Иван Петров, ООО");
    qsizetype end = 0;
    for (const TaggedName &n : tagNames(text)) {
        EXPECT_GE(n.start, end);
        EXPECT_GT(n.length, 0);
        end = n.start + n.length;
        EXPECT_LE(end, text.size());
    }
    EXPECT_EQ(tagNames(text).size(), 3);
}

TEST(NameTagger, AQuotedNameReachesItsClosingQuoteWithinTheSameHundredAndTwentyCharacters)
{
    // The closing quote may stand at most 119 characters after the opening one
    // (118 inside), for a name after the legal form and before the suffix alike;
    // an empty pair of quotes names nothing.
    const auto inner = [](int n) { return QString(n, u'а'); };
    struct Case { QString text; QString org; };
    const Case cases[] = {
        {"договор с ООО «" + inner(1) + "» подписан", "«" + inner(1) + "»"},
        {"договор с ООО «" + inner(118) + "» подписан", "«" + inner(118) + "»"},
        {"договор с ООО «" + inner(119) + "» подписан", QString()},
        {"договор с ООО «» подписан", QString()},
        {"a call with \"" + inner(118) + "\" LLC about it", "\"" + inner(118) + "\""},
        {"a call with \"" + inner(119) + "\" LLC about it", QString()},
        {"a call with \"\" LLC about it", QString()},
    };
    for (const Case &c : cases) {
        const auto found = tag(c.text);
        if (c.org.isEmpty()) {
            EXPECT_TRUE(found.empty()) << c.text.size() << " characters: " << c.text.toStdString();
        } else {
            ASSERT_EQ(found.size(), 1u) << c.text.toStdString();
            EXPECT_EQ(found[0].kind, K::Organization);
            EXPECT_EQ(found[0].text, c.org) << c.text.toStdString();
        }
    }
}
