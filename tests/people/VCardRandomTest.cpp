#include "PeopleTestSupport.h"

#include "people/VCard.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

// Damaged vCard files: the reader never crashes, every contact it gives is
// bounded by its input, and its phone is in stored form. A card refused as
// not UTF-8 really is not; the share that reaches the parser is counted over
// the files whose cards are all UTF-8.
TEST(VCardRandomTest, MutatedCardsReadSafely)
{
    QList<QByteArray> valid;
    for (const char *f : {"v21-cp1251.vcf", "v21-8bit.vcf", "v30-grouped.vcf", "v40-no-n.vcf", "multi.vcf"})
        valid << test::readFile(QDir(QStringLiteral(PEOPLE_FIXTURES)).filePath(QString::fromUtf8(f)));
    test::Mutator mutator(170326);
    test::ReachCount reach;
    int brokenTexts = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = valid[mutator.below(int(valid.size()))];
        for (int n = 1 + mutator.below(2); n > 0; --n)
            bytes = mutator.mutateBytes(bytes);
        if (mutator.chance(20))
            bytes.insert(mutator.below(int(bytes.size())), mutator.hostileString().toUtf8());
        QStringList refused;
        const QList<VCardContact> cards = readVCards(bytes, &refused);
        const QList<QByteArray> split = splitVCards(bytes);
        EXPECT_LE(cards.size(), split.size());
        bool brokenText = false;
        for (const QString &reason : std::as_const(refused)) {
            if (!reason.endsWith(QStringLiteral(": карточка не в UTF-8")))
                continue;
            brokenText = true;
            const qsizetype n = reason.section(QLatin1Char(' '), 1, 1).chopped(1).toLongLong();
            ASSERT_TRUE(n >= 1 && n <= split.size()) << reason.toStdString();
            EXPECT_FALSE(QUtf8StringView(split[n - 1]).isValidUtf8()) << reason.toStdString();
        }
        brokenTexts += brokenText ? 1 : 0;
        for (const VCardContact &c : cards) {
            EXPECT_LE(c.name.toUtf8().size(), bytes.size() * 3);
            if (c.phone) {
                EXPECT_GE(c.phone->size(), 10);
                for (QChar ch : *c.phone)
                    EXPECT_TRUE(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
            }
        }
        if (!brokenText)
            reach.count(!cards.isEmpty());
    }
    EXPECT_GE(brokenTexts, 50);
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
}
