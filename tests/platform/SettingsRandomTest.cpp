// Seeded random damage to a settings suite file: no crash, every value the
// damage left whole comes back with its type, and the original is kept aside
// when a value had to be left out.
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(SettingsRandom, DamagedSuitesKeepEveryWholeValue)
{
    test::ScopedHome home;
    platform::setLogSink([](const QString &) {});
    const QVariantMap values{
        {"flag", true},
        {"count", qint64(42)},
        {"ratio", 0.75},
        {"name", QStringLiteral("Дунмар")},
        {"list", QVariantList{QStringLiteral("a"), qint64(2), false}},
        {"map", QVariantMap{{"k", QStringLiteral("v")}, {"n", 1.5}}},
        {"data", QByteArray("\x01\x02\xff", 3)},
    };
    QJsonObject valid;
    for (auto it = values.begin(); it != values.end(); ++it)
        valid.insert(it.key(), SettingsSuite::encode(it.value()));

    test::Mutator mutator(4242);
    test::ReachCount reach;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const QString path = QDir(home.path()).filePath(QStringLiteral("s%1/suite.json").arg(round));
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(3));
        const QByteArray bytes = damaged.isObject() ? QJsonDocument(damaged.toObject()).toJson() : QByteArray("[]");
        test::writeFile(path, bytes);
        SettingsSuite suite("random", path);
        int whole = 0;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (damaged.toObject().value(it.key()) != valid.value(it.key()))
                continue;
            ++whole;
            EXPECT_EQ(suite.value(it.key()), it.value()) << it.key().toStdString();
        }
        bool allDecode = damaged.isObject();
        for (const QString &key : damaged.toObject().keys())
            allDecode = allDecode && suite.contains(key);
        if (!allDecode) {
            const QStringList aside = QFileInfo(path).dir().entryList({"suite.json.unreadable-*"});
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(test::readFile(QFileInfo(path).dir().filePath(aside.first())), bytes);
        }
        reach.count(whole >= 4);
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(70)) << reach.reached << " of " << reach.tried;
}
