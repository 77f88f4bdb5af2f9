// Seeded random "mascotLines" replies and stored stocks: whatever they hold,
// what is kept stays within the kinds and the bounds of an item.
#include "mascot/MascotJokeWriter.h"

#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

using Kind = MascotJokeWriter::Kind;

QJsonObject validLines()
{
    QJsonObject lines;
    for (Kind kind : MascotJokeWriter::allKinds()) {
        QJsonArray items;
        for (int i = 0; i < 3; ++i) {
            const QString text = MascotJokeWriter::isDialogueKind(kind)
                                     ? QStringLiteral("a|Гость %1\nb|Хозяин %1").arg(i)
                                     : QStringLiteral("Строка %1 %2").arg(MascotJokeWriter::kindName(kind)).arg(i);
            items << QJsonObject{{"text", text}, {"id", i}};
        }
        lines.insert(MascotJokeWriter::kindName(kind), items);
    }
    return lines;
}

// The bounds of one kept item; a failure names the item.
void checkItem(const QString &item, Kind kind)
{
    const QList<uint> points = item.toUcs4();
    EXPECT_LE(points.size(), MascotJokeWriter::maxItemLength);
    EXPECT_FALSE(item.trimmed().isEmpty());
    for (uint c : points) {
        const bool lineBreak = c == '\n' && MascotJokeWriter::isDialogueKind(kind);
        EXPECT_TRUE(lineBreak || QChar::category(char32_t(c)) != QChar::Other_Control)
            << "control " << c << " in " << MascotJokeWriter::kindName(kind).toStdString();
    }
    if (MascotJokeWriter::isDialogueKind(kind)) {
        EXPECT_LE(item.split('\n', Qt::SkipEmptyParts).size(), MascotJokeWriter::maxDialogueLines);
    }
}

} // namespace

TEST(JokeInputRandom, RepliesKeepOnlyKindsAndBoundedItems)
{
    test::Mutator mutator(0x6d61736b);
    test::ReachCount reach;
    const QJsonObject valid = validLines();
    for (int round = 0; round < 2000; ++round) {
        QJsonValue reply = mutator.mutate(QJsonObject{{"lines", valid}}, 1 + mutator.below(4));
        // Now and then one item far over the bounds.
        if (mutator.chance(10) && reply.isObject() && reply.toObject().value("lines").isObject()) {
            QJsonObject r = reply.toObject();
            QJsonObject lines = r.value("lines").toObject();
            QJsonArray solo = lines.value("solo").toArray();
            solo << QJsonObject{{"text", mutator.hostileString().repeated(1 + mutator.below(400))}};
            lines.insert("solo", solo);
            r.insert("lines", lines);
            reply = r;
        }
        const auto read = MascotJokeWriter::readLines(reply.toObject().value("lines"));
        int kept = 0;
        if (read) {
            for (auto it = read->items.begin(); it != read->items.end(); ++it) {
                const auto kind = MascotJokeWriter::kindNamed(it.key());
                ASSERT_TRUE(kind) << it.key().toStdString();
                EXPECT_LE(it.value().size(), MascotJokeWriter::maxStockItems);
                for (const QString &item : it.value())
                    checkItem(item, *kind);
                kept += int(it.value().size());
            }
        }
        reach.count(kept > 0);
    }
    EXPECT_EQ(reach.tried, 2000);
    // A mutation at the top (the reply or "lines" retyped) keeps nothing.
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}

TEST(JokeInputRandom, StoredStocksAreReadWithinTheSameBounds)
{
    test::ScopedHome home;
    SettingsSuite *settings = SettingsSuite::standard();
    MascotJokeWriter writer(settings);
    test::Mutator mutator(0x73746f63);
    test::ReachCount reach;

    QJsonObject valid;
    const QJsonObject lines = validLines();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        QJsonArray texts;
        for (const QJsonValue &item : it.value().toArray())
            texts << item.toObject().value("text");
        valid.insert(it.key(), texts);
    }
    const MascotJokeWriter::Dialogue talk{{1, "Привет"}, {0, "Пока"}};
    for (int round = 0; round < 1000; ++round) {
        settings->remove(writer.saidKey());
        settings->setValue(writer.stockKey(), mutator.mutate(valid, 1 + mutator.below(4)).toVariant());
        int kept = 0;
        for (Kind kind : MascotJokeWriter::allKinds()) {
            const QStringList items = writer.stockItems(kind);
            EXPECT_LE(items.size(), MascotJokeWriter::maxStockItems);
            for (const QString &item : items)
                checkItem(item, kind);
            kept += int(items.size());
        }
        EXPECT_LE(writer.freshTotal(), kept);
        // Whatever the stock, something is said.
        EXPECT_FALSE(writer.nextLine(Kind::solo, MascotJokeWriter::soloLines()).trimmed().isEmpty());
        EXPECT_GE(writer.nextDialogue(Kind::friends, MascotJokeWriter::friendsDialogues()).size(), 2);
        EXPECT_GE(writer.nextDialogue(Kind::talk, {talk}).size(), 2);
        reach.count(kept > 0);
    }
    EXPECT_EQ(reach.tried, 1000);
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
}
