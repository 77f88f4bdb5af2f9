// What a reply's lines may bring into the stock, the old local lines in the
// back end's labels, and the count of fresh items.
#include "mascot/MascotJokeWriter.h"

#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

using Kind = MascotJokeWriter::Kind;

QJsonArray items(const QStringList &texts)
{
    QJsonArray out;
    for (const QString &t : texts)
        out << QJsonObject{{"text", t}};
    return out;
}

QStringList numbered(int n, const QString &word = QStringLiteral("Шутка"))
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1 %2").arg(word).arg(i);
    return out;
}

QString dialogueOf(int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("%1|Реплика %2").arg(i % 2 ? "b" : "a").arg(i);
    return out.join('\n');
}

} // namespace

TEST(JokeStock, AnItemIsKeptWithinItsBounds)
{
    const struct {
        QString item;
        Kind kind;
        std::optional<QString> kept;
    } cases[] = {
        {QString(500, u'ж'), Kind::solo, QString(500, u'ж')},
        {QString(501, u'ж'), Kind::solo, std::nullopt},
        // Control characters do not count and are gone; emoji count once.
        {QString(500, u'ж') + "\u0007", Kind::solo, QString(500, u'ж')},
        {QString(499, u'ж') + "🎄", Kind::solo, QString(499, u'ж') + "🎄"},
        {QString(500, u'ж') + "🎄", Kind::solo, std::nullopt},
        {QStringLiteral("Раз\u0000два\u001b[31m\r\n"), Kind::solo, "Раздва[31m"},
        {"Раз\nдва", Kind::nightSolo, "Раздва"},
        {"a|Раз\r\nb|Два\u0085", Kind::friends, "a|Раз\nb|Два"},
        {dialogueOf(12), Kind::bob, dialogueOf(12)},
        {dialogueOf(13), Kind::bob, std::nullopt},
        {dialogueOf(12) + "\n\n\n", Kind::talk, dialogueOf(12) + "\n\n\n"},
        // Thirteen lines in a line kind are one line.
        {dialogueOf(13), Kind::solo, QString(dialogueOf(13)).remove('\n')},
        {"<b>жирный</b>", Kind::solo, "<b>жирный</b>"},
        {"", Kind::solo, std::nullopt},
        {" \t\n ", Kind::solo, std::nullopt},
        {"\n\n", Kind::friends, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MascotJokeWriter::keptItem(c.item, c.kind), c.kept) << c.item.left(40).toStdString();
}

TEST(JokeStock, ARepliesLinesAreCutToTheKindsAndTheirBounds)
{
    const QJsonObject lines{
        {"solo", items(numbered(201))},
        {"friends", items({"a|Раз\nb|Два", dialogueOf(13), QString(501, u'ж')})},
        {"Solo", items({"Не тот ключ"})},
        {"jokes", items({"Чужой ключ"})},
        {"nightSolo", "не список"},
        {"nightBob", QJsonArray{QJsonObject{{"text", 5}}, "Сплю", QJsonObject{{"txt", "Сплю"}}, QJsonObject{{"text", "Сплю"}}}},
        {"remarkMany", QJsonArray{}},
    };
    const auto read = MascotJokeWriter::readLines(lines);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items.keys(), (QStringList{"friends", "nightBob", "remarkMany", "solo"}));
    EXPECT_EQ(read->items.value("solo"), numbered(200));
    EXPECT_EQ(read->items.value("friends"), QStringList{"a|Раз\nb|Два"});
    EXPECT_EQ(read->items.value("nightBob"), QStringList{"Сплю"});
    EXPECT_TRUE(read->items.value("remarkMany").isEmpty());
    EXPECT_EQ(read->droppedKeys, 3);  // "Solo", "jokes", "nightSolo"
    EXPECT_EQ(read->droppedItems, 6); // the 201st solo, two friends, three night ones

    for (const QJsonValue &bad : {QJsonValue(QJsonArray{lines}), QJsonValue("lines"), QJsonValue(), QJsonValue(3)})
        EXPECT_FALSE(MascotJokeWriter::readLines(bad));
    EXPECT_TRUE(MascotJokeWriter::readLines(QJsonObject{})->items.isEmpty());
}

TEST(JokeStock, OldLocalDialoguesTakeTheBackEndsLabels)
{
    const struct {
        QString item;
        Kind kind;
        QString sent;
    } cases[] = {
        {"2|Привет\n0|Пока", Kind::friends, "a|Привет\nb|Пока"},
        {"2|Привет", Kind::bob, "b|Привет"},
        {"3|Привет\n3|Ещё", Kind::bob, "a|Привет\na|Ещё"},
        {"1|Раз\nx|Два", Kind::talk, "a|Раз\nb|Два"},
        {"02|Раз", Kind::friends, "a|Раз"},
        {"2|Раз|два", Kind::friends, "a|Раз|два"},
        {"Без черты\n|Раз\nРаз|", Kind::friends, "Без черты\n|Раз\nРаз|"},
        {"\n\n2|Раз\n\n", Kind::friends, "a|Раз"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MascotJokeWriter::relabelled(c.item, c.kind), c.sent) << c.item.toStdString();
}

TEST(JokeStock, FreshItemsAreTheUnsaidOnes)
{
    test::ScopedHome home;
    MascotJokeWriter writer(SettingsSuite::standard());
    SettingsSuite::standard()->setValue(
        "mascotStock",
        QVariantMap{{"solo", QStringList{"Раз!", "Два", "Три"}},
                    {"friends", QStringList{"a|Раз\nb|Четыре", "a|Пять\nb|Шесть", "без реплик", "a|Семь"}},
                    {"nightBob", QStringList{"Сплю"}},
                    {"unknown", QStringList{"Восемь", "Девять"}}});
    EXPECT_EQ(writer.freshCount(Kind::solo), 3);
    // A dialogue that parses into no line counts as fresh.
    EXPECT_EQ(writer.freshCount(Kind::friends), 4);
    EXPECT_EQ(writer.freshTotal(), 8);
    writer.markSaid({"раз"});
    EXPECT_EQ(writer.freshCount(Kind::solo), 2);
    EXPECT_EQ(writer.freshCount(Kind::friends), 3);
    EXPECT_EQ(writer.freshTotal(), 6);
    EXPECT_EQ(writer.stock().keys(), (QStringList{"friends", "nightBob", "solo"}));
}
