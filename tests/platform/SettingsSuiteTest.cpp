#include "platform/Log.h"
#include "platform/SettingValue.h"
#include "platform/SettingsSuite.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class SettingsSuiteTest : public ::testing::Test
{
protected:
    QString path() const { return QDir(home.path()).filePath("prefs/suite.json"); }
    test::ScopedHome home;
};

} // namespace

TEST_F(SettingsSuiteTest, EveryValueTypeSurvivesARestart)
{
    const QVariantMap map{{"n", qint64(3)}, {"s", QStringLiteral("x")}};
    const QVariantList list{QStringLiteral("a"), true, 2.5};
    {
        SettingsSuite suite("test", path());
        suite.setValue("b", true);
        suite.setValue("i", qint64(1) << 53 | 1);
        suite.setValue("r", 2.0);
        suite.setValue("t", QStringLiteral("текст"));
        suite.setValue("l", list);
        suite.setValue("m", map);
        suite.setValue("d", QByteArray("\x00\xff", 2));
    }
    SettingsSuite again("test", path());
    EXPECT_EQ(again.boolValue("b"), true);
    EXPECT_EQ(again.intValue("i"), (qint64(1) << 53) | 1);
    EXPECT_FALSE(again.intValue("r").has_value()) << "a real number is not an integer";
    EXPECT_EQ(again.numberValue("r"), 2.0);
    EXPECT_EQ(again.numberValue("i"), double((qint64(1) << 53) | 1));
    EXPECT_EQ(again.stringValue("t"), QStringLiteral("текст"));
    EXPECT_EQ(again.listValue("l"), list);
    EXPECT_FALSE(again.stringListValue("l").has_value()) << "mixed list";
    EXPECT_EQ(again.mapValue("m"), map);
    EXPECT_EQ(again.dataValue("d"), QByteArray("\x00\xff", 2));
}

TEST_F(SettingsSuiteTest, TypedReadsRefuseOtherTypes)
{
    SettingsSuite suite("test", path());
    suite.setValue("ten", QStringLiteral("10"));
    suite.setValue("flag", qint64(1));
    EXPECT_FALSE(suite.intValue("ten").has_value());
    EXPECT_FALSE(suite.boolValue("flag").has_value());
    EXPECT_FALSE(suite.stringValue("missing").has_value());
    suite.setValue("words", QStringList{"a", "b"});
    SettingsSuite again("test", path());
    EXPECT_EQ(again.stringListValue("words"), QStringList({"a", "b"}));
}

TEST_F(SettingsSuiteTest, OneChangeSignalPerChangedKey)
{
    SettingsSuite suite("test", path());
    QSignalSpy spy(&suite, &SettingsSuite::valueChanged);
    suite.setValue("a", 1);
    suite.setValue("a", 1); // unchanged
    suite.setValue("b", QStringLiteral("x"));
    suite.remove("a");
    suite.remove("a"); // already gone
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), "a");
    EXPECT_EQ(spy[1][0].toString(), "b");
    EXPECT_EQ(spy[2][0].toString(), "a");
}

TEST_F(SettingsSuiteTest, KeysRemovedTogetherLeaveTheFileInOneWrite)
{
    SettingsSuite suite("test", path());
    suite.setValue("until", 5);
    suite.setValue("reason", QStringLiteral("coffee"));
    suite.setValue("kept", true);
    // What the file holds when the first removal is announced: a reader then
    // must not find one key of the pair without the other.
    QList<QByteArray> seen;
    QObject::connect(&suite, &SettingsSuite::valueChanged, &suite, [&] {
        suite.flush();
        seen << test::readFile(path());
    });
    suite.removeKeys({"until", "missing", "reason"});
    ASSERT_EQ(seen.size(), 2);
    for (const QByteArray &file : std::as_const(seen)) {
        EXPECT_FALSE(file.contains("until")) << file.constData();
        EXPECT_FALSE(file.contains("reason")) << file.constData();
        EXPECT_TRUE(file.contains("kept")) << file.constData();
    }
    suite.removeKeys({"until", "reason"}); // already gone: no signal
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(SettingsSuiteTest, DamagedFileIsSetAsideNotOverwritten)
{
    QStringList lines;
    platform::setLogSink([&](const QString &l) { lines << l; });
    test::writeFile(path(), "{not json");
    SettingsSuite suite("test", path());
    EXPECT_TRUE(suite.keys().isEmpty());
    const QStringList aside = QDir(QFileInfo(path()).absolutePath()).entryList({"suite.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    suite.setValue("k", true);
    EXPECT_EQ(test::readFile(QDir(QFileInfo(path()).absolutePath()).filePath(aside[0])), QByteArray("{not json"));
    EXPECT_EQ(lines.size(), 1);
    platform::setLogSink({});
}

TEST_F(SettingsSuiteTest, SettingValueFollowsOnlyItsKey)
{
    SettingsSuite *standard = SettingsSuite::standard();
    SettingValue style;
    style.setKey("mascotStyle");
    style.setDefaultValue(QStringLiteral("capsule"));
    QSignalSpy spy(&style, &SettingValue::valueChanged);
    EXPECT_EQ(style.value().toString(), "capsule");
    standard->setValue("other", true);
    EXPECT_EQ(spy.count(), 0);
    standard->setValue("mascotStyle", QStringLiteral("none"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(style.value().toString(), "none");
    style.setValue(QStringLiteral("pet"));
    EXPECT_EQ(standard->stringValue("mascotStyle"), QStringLiteral("pet"));
}
