#include "kit/ShownNames.h"

#include "support/RandomInput.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString fsi(QChar(0x2068)), lri(QChar(0x2066)), pdi(QChar(0x2069));

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

bool holdsDirectionControl(const QString &text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x206A && c <= 0x206F) || c == 0x200E
            || c == 0x200F || c == 0x061C)
            return true;
    }
    return false;
}

} // namespace

TEST(CleanedName, Table)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Бухгалтерия", u"Бухгалтерия"},
        {u"Бухгалтерия\u202Eexe.zip", u"Бухгалтерияexe.zip"},
        {u"\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee", u"abcde"},
        {u"\u2066a\u2067b\u2068c\u2069", u"abc"},
        {u"a\u200Eb\u200Fc\u061Cd", u"abcd"},
        {u"a\u206Ab\u206Fc", u"abc"},
        {u"Анна\nПетрова", u"Анна Петрова"},
        {u"Анна\u2029Петрова\u2028!", u"Анна Петрова !"},
        {u"  \tОльга\r ", u"Ольга"},
        {u"\u202E", u""},
        {u"", u""},
        {u"مرحبا", u"مرحبا"},
        {u"👩\u200D💻 Вера", u"👩\u200D💻 Вера"},  // a joiner is kept
    };
    for (const auto &[name, clean] : cases)
        EXPECT_EQ(cleanedName(u(name)), u(clean)) << u(name).toStdString();
}

TEST(IsolatedName, CleanedBetweenFirstStrongIsolateAndPop)
{
    EXPECT_EQ(isolatedName(u(u"Бухгалтерия\u202Eexe.zip")), fsi + u(u"Бухгалтерияexe.zip") + pdi);
    EXPECT_EQ(isolatedName(u(u"مرحبا")), fsi + u(u"مرحبا") + pdi);
    EXPECT_EQ(isolatedName(u(u"\u202E \u2066")), QString());
}

TEST(IsolatedFileName, ExtensionStaysAtTheEnd)
{
    const std::pair<const char16_t *, QString> cases[] = {
        {u"отчёт.pdf", lri + fsi + u(u"отчёт") + pdi + u(u".pdf") + pdi},
        {u"photo\u202Egpj.exe", lri + fsi + u(u"photogpj") + pdi + u(u".exe") + pdi},
        {u"ملف.txt", lri + fsi + u(u"ملف") + pdi + u(u".txt") + pdi},
        {u"archive.tar.gz", lri + fsi + u(u"archive.tar") + pdi + u(u".gz") + pdi},
        {u".bashrc", fsi + u(u".bashrc") + pdi},
        {u"README", fsi + u(u"README") + pdi},
        {u"name.", fsi + u(u"name.") + pdi},
        {u"\u202E", QString()},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(isolatedFileName(u(name)), shown) << u(name).toStdString();
}

// Names from peers, mutated at random: what is shown holds no control but
// its own isolates, one pair around the whole, and keeps every other letter
// of the name in order.
TEST(ShownNamesRandom, HostileNamesComeOutIsolatedAndWhole)
{
    test::Mutator mutator(1071);
    test::ReachCount reach;
    const char16_t controls[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067,
                                 0x2068, 0x2069, 0x200E, 0x200F, 0x061C, 0x2029, u'\n'};
    for (int round = 0; round < 2000; ++round) {
        QString name = mutator.chance(50) ? mutator.randomString(30) : mutator.hostileString();
        for (int i = mutator.below(4); i > 0; --i)
            name.insert(mutator.below(int(name.size()) + 1), QChar(controls[mutator.below(int(std::size(controls)))]));
        const QString clean = cleanedName(name);
        ASSERT_FALSE(holdsDirectionControl(clean));
        ASSERT_EQ(cleanedName(clean), clean);
        QString letters;
        for (QChar ch : name)
            if (!holdsDirectionControl(QString(ch)) && !ch.isSpace() && ch.unicode() >= 0x20
                && !(ch.unicode() >= 0x7F && ch.unicode() <= 0x9F))
                letters += ch;
        QString kept = clean;
        kept.removeIf([](QChar ch) { return ch.isSpace(); });
        ASSERT_EQ(kept, letters);
        const QString shown = isolatedName(name);
        if (clean.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        reach.count(true);
        ASSERT_EQ(shown, fsi + clean + pdi);
        const QString file = isolatedFileName(name);
        ASSERT_EQ(file.back(), pdi.front());
        ASSERT_FALSE(holdsDirectionControl(QString(file).remove(0, 2).chopped(1).remove(pdi.front())));
        const qsizetype dot = clean.lastIndexOf(u'.');
        if (dot > 0 && dot < clean.size() - 1) {
            ASSERT_TRUE(file.chopped(1).endsWith(clean.mid(dot)));
        }
    }
    EXPECT_TRUE(reach.atLeast(70)) << reach.reached << " of " << reach.tried;
}
