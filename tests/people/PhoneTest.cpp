#include "PeopleTestSupport.h"

#include "people/Phone.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(PhoneTest, Normalize)
{
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("8 (916) 123-45-67"), QStringLiteral("79161234567")},
        {QStringLiteral("+7 916 123 45 67"), QStringLiteral("79161234567")},
        {QStringLiteral("916 123 45 67"), QStringLiteral("79161234567")},
        {QStringLiteral("89161234567"), QStringLiteral("79161234567")},
        {QStringLiteral("79161234567"), QStringLiteral("79161234567")},
        {QStringLiteral("123-45-67"), std::nullopt},
        {QStringLiteral("916123456"), std::nullopt},             // nine digits
        {QStringLiteral("4951234567"), QStringLiteral("4951234567")}, // ten, not starting with 9
        {QStringLiteral("+44 20 7946 0018"), QStringLiteral("442079460018")},
        {QStringLiteral("11234567890"), QStringLiteral("11234567890")},
        {QStringLiteral("звоните"), std::nullopt},
        // Digits of other scripts are digits; other numerals are not.
        {QStringLiteral("٨٩١٦١٢٣٤٥٦٧"), QStringLiteral("79161234567")},       // Arabic-Indic
        {QStringLiteral("+7 ９１６ 123 45 67"), QStringLiteral("79161234567")}, // full-width
        {QStringLiteral("8916123456²"), QStringLiteral("8916123456")},      // ² dropped: ten digits left
        {QStringLiteral("916 123 45 6½"), std::nullopt},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizePhone(in), out) << in.toStdString();
}

TEST(PhoneTest, Format)
{
    EXPECT_EQ(formatPhone("79161234567"), QStringLiteral("+7 916 123-45-67"));
    EXPECT_EQ(formatPhone("442079460018"), QStringLiteral("+442079460018"));
    EXPECT_EQ(formatPhone("89161234567"), QStringLiteral("+89161234567"));
    EXPECT_EQ(formatPhone("791612345678"), QStringLiteral("+791612345678"));
}
