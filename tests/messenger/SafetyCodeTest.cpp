#include "messenger/SafetyCode.h"

#include <QSet>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

QByteArray run(int from, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(from + i));
    return out;
}

QStringList iconsAt(std::initializer_list<int> indexes)
{
    QStringList out;
    for (int i : indexes)
        out.append(SafetyCode::emojiTable().at(i));
    return out;
}

TEST(SafetyCode, TableAndLabelAreFixed)
{
    const QStringList &table = SafetyCode::emojiTable();
    EXPECT_EQ(table.size(), 64);
    EXPECT_EQ(QSet<QString>(table.begin(), table.end()).size(), 64);
    EXPECT_EQ(SafetyCode::label().size(), 16);
}

// Reference values from an independent SHA-256 (Python's hashlib) over the
// label, then length byte and bytes of each key in sorted order.
TEST(SafetyCode, KnownKeysGiveTheReferenceCodeInEitherOrder)
{
    const QByteArray a = run(0, 32), b = run(32, 32);
    const SafetyCode::Code expected{iconsAt({38, 40, 43, 53, 34, 38, 59, 46}), QStringLiteral("290871888208")};
    EXPECT_EQ(SafetyCode::compute(a, b), expected);
    EXPECT_EQ(SafetyCode::compute(b, a), expected);
}

TEST(SafetyCode, APrefixSortsFirstAndEachKeyHashesItsOwnLength)
{
    const QByteArray shorter = QByteArray::fromHex("0102"), longer = QByteArray::fromHex("010203");
    const SafetyCode::Code expected{iconsAt({18, 51, 38, 62, 23, 46, 36, 55}), QStringLiteral("619625395917")};
    EXPECT_EQ(SafetyCode::compute(longer, shorter), expected);
    EXPECT_EQ(SafetyCode::compute(shorter, longer), expected);
}

TEST(SafetyCode, SmallNumbersKeepTwelveDigitsWithLeadingZeros)
{
    const SafetyCode::Code code = SafetyCode::compute(QByteArray(32, char(14)), QByteArray(32, char(241)));
    EXPECT_EQ(code.digits, QStringLiteral("017969580527"));
    EXPECT_EQ(code.icons.size(), 8);
}

TEST(SafetyCode, GroupDigits)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"290871888208", "2908 7188 8208"}, {"12345", "1234 5"}, {"", ""}, {"1234", "1234"}, {"123", "123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafetyCode::groupDigits(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(SafetyCode::groupDigits(QStringLiteral("290871888208")).size(), 14);
}

TEST(SafetyCode, PeerKeyPrefersThePendingKey)
{
    const QMap<QString, QString> pins{{"a", "PIN-A"}, {"b", "PIN-B"}};
    const QMap<QString, QString> pending{{"a", "NEW-A"}, {"c", "NEW-C"}};
    EXPECT_EQ(SafetyCode::peerKey("a", pins, pending), QStringLiteral("NEW-A"));
    EXPECT_EQ(SafetyCode::peerKey("b", pins, pending), QStringLiteral("PIN-B"));
    EXPECT_EQ(SafetyCode::peerKey("c", pins, pending), QStringLiteral("NEW-C"));
    EXPECT_EQ(SafetyCode::peerKey("d", pins, pending), std::nullopt);
}

} // namespace
} // namespace dunmar
