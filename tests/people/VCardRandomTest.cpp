#include "PeopleTestSupport.h"

#include "people/VCard.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

// Damaged vCard files: the reader never crashes, every contact it gives is
// bounded by its input, and its phone is in stored form.
TEST(VCardRandomTest, MutatedCardsReadSafely)
{
    QList<QByteArray> valid;
    for (const char *f : {"v21-cp1251.vcf", "v21-8bit.vcf", "v30-grouped.vcf", "v40-no-n.vcf", "multi.vcf"})
        valid << test::readFile(QDir(QStringLiteral(PEOPLE_FIXTURES)).filePath(QString::fromUtf8(f)));
    test::Mutator mutator(170326);
    test::ReachCount reach;
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = valid[mutator.below(int(valid.size()))];
        for (int n = 1 + mutator.below(2); n > 0; --n)
            bytes = mutator.mutateBytes(bytes);
        if (mutator.chance(20))
            bytes.insert(mutator.below(int(bytes.size())), mutator.hostileString().toUtf8());
        const QList<VCardContact> cards = readVCards(bytes);
        EXPECT_LE(cards.size(), splitVCards(bytes).size());
        for (const VCardContact &c : cards) {
            EXPECT_LE(c.name.toUtf8().size(), bytes.size() * 3);
            if (c.phone) {
                EXPECT_GE(c.phone->size(), 10);
                for (QChar ch : *c.phone)
                    EXPECT_TRUE(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
            }
        }
        reach.count(!cards.isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}
