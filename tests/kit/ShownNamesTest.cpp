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
        {u"  \tОльга\r ", u"   Ольга  "},
        {u"\u202E", u""},
        {u"", u""},
        {u"مرحبا", u"مرحبا"},
        {u"👩\u200D💻 Вера", u"👩\u200D💻 Вера"},  // a joiner is kept
    };
    for (const auto &[name, clean] : cases)
        EXPECT_EQ(cleanedName(u(name)), u(clean)) << u(name).toStdString();
}

// Only a name that reads right to left can reorder the text around it: it
// goes between isolates; a left-to-right one, cleaned, stands as it is.
TEST(IsolatedName, RightToLeftNamesBetweenFirstStrongIsolateAndPop)
{
    const std::pair<const char16_t *, QString> cases[] = {
        {u"Бухгалтерия\u202Eexe.zip", u(u"Бухгалтерияexe.zip")},
        {u"Anna 2\u200F", u(u"Anna 2")},
        {u"مرحبا", fsi + u(u"مرحبا") + pdi},
        {u"שלום Анна", fsi + u(u"שלום Анна") + pdi},
        {u"Борис \u0663", fsi + u(u"Борис \u0663") + pdi}, // an Arabic-Indic digit
        {u"\u202E \u2066", QString()},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(isolatedName(u(name)), shown) << u(name).toStdString();
}

TEST(IsolatedFileName, ExtensionStaysAtTheEnd)
{
    const std::pair<const char16_t *, QString> cases[] = {
        {u"отчёт.pdf", u(u"отчёт.pdf")},
        {u"photo\u202Egpj.exe", u(u"photogpj.exe")},
        {u"ملف.txt", lri + fsi + u(u"ملف") + pdi + u(u".txt") + pdi},
        {u"ملف.tar.gz", lri + fsi + u(u"ملف.tar") + pdi + u(u".gz") + pdi},
        {u"doc\u202Bملف\u202C.exe", lri + fsi + u(u"docملف") + pdi + u(u".exe") + pdi},
        {u".مرحبا", fsi + u(u".مرحبا") + pdi},
        {u"README", u(u"README")},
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
        if (mutator.chance(40))
            name.insert(mutator.below(int(name.size()) + 1), QString::fromUtf16(mutator.chance(50) ? u"مرحبا" : u"שלום.טקסט"));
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
        if (clean.trimmed().isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        reach.count(true);
        const bool rtl = readsRightToLeft(clean);
        ASSERT_EQ(shown, rtl ? fsi + clean + pdi : clean);
        const QString file = isolatedFileName(name);
        const qsizetype dot = clean.lastIndexOf(u'.');
        if (rtl && dot > 0 && dot < clean.size() - 1) {
            ASSERT_EQ(file, lri + fsi + clean.left(dot) + pdi + clean.mid(dot) + pdi);
        } else {
            ASSERT_EQ(file, shown);
        }
    }
    EXPECT_TRUE(reach.atLeast(70)) << reach.reached << " of " << reach.tried;
}
