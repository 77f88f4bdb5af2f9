#include "calls/CallSecurityCode.h"

#include <QSet>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

const QString fpA = QStringLiteral("SHA-256 AA:BB");
const QString fpB = QStringLiteral("SHA-256 11:22");

TEST(CallSecurityCode, TheTableHoldsSixtyFourDistinctSymbols)
{
    const QStringList &table = securityAlphabet();
    ASSERT_EQ(table.size(), 64);
    EXPECT_EQ(QSet<QString>(table.begin(), table.end()).size(), 64);
    EXPECT_EQ(table[0], QStringLiteral("🐶"));
    EXPECT_EQ(table[63], QStringLiteral("📚"));
    for (const QString &s : table)
        EXPECT_FALSE(s.contains(QLatin1Char(' ')));
}

// "SHA-256 11:22" sorts before "SHA-256 AA:BB"; SHA-256 of
// "SHA-256 11:22|SHA-256 AA:BB" begins 96 20 EC 15, that is 150, 32, 236, 21,
// which modulo 64 are 22, 32, 44 and 21 of the table.
TEST(CallSecurityCode, DerivedFromTheSortedPairWorkedByHand)
{
    const QStringList &t = securityAlphabet();
    const QString expected = QStringList{t[22], t[32], t[44], t[21]}.join(QLatin1Char(' '));
    EXPECT_EQ(expected, QStringLiteral("🦋 🍄 🍍 🐝"));
    EXPECT_EQ(callSecurityCode(fpA, fpB), expected);
    EXPECT_EQ(callSecurityCode(fpB, fpA), expected) << "symmetric in its two fingerprints";
}

TEST(CallSecurityCode, AlwaysFourSymbolsAndThreeSpacesTheSameForEqualInputs)
{
    const QStringList &table = securityAlphabet();
    QSet<QString> codes;
    for (int i = 0; i < 200; ++i) {
        const QString a = QStringLiteral("SHA-256 %1").arg(i);
        const QString b = QStringLiteral("SHA-256 X%1").arg(i * 7);
        const std::optional<QString> code = callSecurityCode(a, b);
        ASSERT_TRUE(code);
        EXPECT_EQ(code, callSecurityCode(b, a));
        EXPECT_EQ(code, callSecurityCode(a, b));
        const QStringList symbols = code->split(QLatin1Char(' '));
        ASSERT_EQ(symbols.size(), 4) << code->toStdString();
        for (const QString &s : symbols)
            EXPECT_TRUE(table.contains(s));
        codes << *code;
    }
    EXPECT_GT(codes.size(), 190) << "different fingerprints give different codes";
    EXPECT_TRUE(callSecurityCode(fpA, fpA));
}

// Without both fingerprints there is nothing to compare: no code at all.
TEST(CallSecurityCode, AnEmptyFingerprintGivesNoCode)
{
    EXPECT_FALSE(callSecurityCode(QString(), fpA));
    EXPECT_FALSE(callSecurityCode(fpA, QString()));
    EXPECT_FALSE(callSecurityCode(QString(), QString()));
    EXPECT_FALSE(callSecurityCode(QStringLiteral(""), fpB));
}

TEST(SdpFingerprint, ReadsTheFirstFingerprintLine)
{
    const QString fp = QStringLiteral("SHA-256 4A:AD:B9:B1:3F:82:18:3B");
    const struct {
        const char *sdp;
        std::optional<QString> fingerprint;
    } cases[] = {
        {"v=0\no=- 1 2 IN IP4 127.0.0.1\na=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b\na=setup:actpass\n", fp},
        {"v=0\r\na=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b\r\na=setup:actpass\r\n", fp},
        {"v=0\ra=fingerprint:SHA-256 4A:AD:B9:B1:3F:82:18:3B\r", fp},
        {"a=fingerprint: \t sha-256 4a:ad:b9:b1:3f:82:18:3b \t ", fp},
        {"v=0\n\n\na=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b", fp},
        {"a=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b\nm=audio\na=fingerprint:sha-1 00:11\n", fp},
        {"v=0\x0b" "a=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b\x0c" "a=x", fp},
        {"v=0\na=fingerprint:\na=setup:active", QString()},
        {"v=0\na=setup:active\n", std::nullopt},
        {"v=0\nA=fingerprint:sha-256 4a:ad\n a=fingerprint:sha-256 4a:ad\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sdpFingerprint(QString::fromUtf8(c.sdp)), c.fingerprint) << c.sdp;

    // The other line breaks of Unicode, and a no-break space trimmed like a space.
    const QString unicode = QStringLiteral("v=0\u2028a=fingerprint:\u00a0sha-256 4a:ad:b9:b1:3f:82:18:3b\u2029x");
    EXPECT_EQ(sdpFingerprint(unicode), fp);
    const QString nel = QStringLiteral("v=0\u0085a=fingerprint:sha-256 4a:ad:b9:b1:3f:82:18:3b\u0085x");
    EXPECT_EQ(sdpFingerprint(nel), fp);
}

TEST(SdpFingerprint, SpellingsOfOneFingerprintGiveOneCode)
{
    const QString other = QStringLiteral("SHA-256 00:FF");
    const auto lower = sdpFingerprint(QStringLiteral("a=fingerprint:sha-256 ab:cd\n"));
    const auto padded = sdpFingerprint(QStringLiteral("a=fingerprint:\tSHA-256 AB:CD  \r\n"));
    ASSERT_TRUE(lower && padded);
    EXPECT_EQ(callSecurityCode(*lower, other), callSecurityCode(*padded, other));
}

} // namespace
} // namespace dunmar::calls
