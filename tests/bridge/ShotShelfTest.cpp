#include "BridgeSettings.h"
#include "ShotShelf.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using dunmar::bridge::BridgeSettings;
using dunmar::bridge::ShotShelf;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

struct Shelf : ::testing::Test
{
    QTemporaryDir dir;
    QString shots = dir.filePath(QStringLiteral("Screenshots"));
    QString shelfDir = dir.filePath(QStringLiteral("PanelShelf"));
    BridgeSettings settings;
    QHash<QString, QDateTime> births;   // by file name; absent: unknown
    ShotShelf shelf {&settings};

    void SetUp() override
    {
        QDir().mkpath(shots);
        settings.setValue(QStringLiteral("screenshotsFolder"), shots);
        shelf.setShelfFolder(shelfDir);
        shelf.setTime({[] { return kNow; }, [this](const QString &path) { return births.value(QFileInfo(path).fileName()); }});
    }
    // A screenshot taken `ageSeconds` before now.
    QString take(const QString &name, qint64 ageSeconds)
    {
        births.insert(name, kNow.addSecs(-ageSeconds));
        const QString path = shots + u'/' + name;
        dunmar::test::writeFile(path, name.toUtf8());
        return path;
    }
    QStringList onShelf() const { return QDir(shelfDir).entryList(QDir::Files, QDir::Name); }
    QStringList shown() const
    {
        QStringList names;
        for (const auto &url : shelf.shots())
            names << QFileInfo(QUrl(url).toLocalFile()).fileName();
        return names;
    }
};

TEST(ShotShelfNames, WhatCountsAsAScreenshot)
{
    struct Case { const char *name; bool shot; } cases[] = {
        {"Screenshot from 2026-05-01.png", true},
        {"Screenshot 1.PNG", true},
        {"Снимок экрана от 1 мая.jpg", true},
        {"Скриншот.jpeg", true},
        {"Screen Shot 2.heic", true},
        {"screenshot.png", false},
        {"Screenshot.gif", false},
        {"photo.png", false},
        {".Screenshot.png", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShotShelf::isScreenshot(QString::fromUtf8(c.name)), c.shot) << c.name;
}

TEST_F(Shelf, FirstStartSeedsTheFiveNewestOnce)
{
    for (int i = 0; i < 7; ++i)
        take(QStringLiteral("Screenshot %1.png").arg(i), 100 * (7 - i));   // 6 is the newest
    take(QStringLiteral("holiday.png"), 1);
    shelf.setWatching(true);
    EXPECT_EQ(onShelf(), (QStringList {QStringLiteral("Screenshot 2.png"), QStringLiteral("Screenshot 3.png"),
                                       QStringLiteral("Screenshot 4.png"), QStringLiteral("Screenshot 5.png"),
                                       QStringLiteral("Screenshot 6.png")}));
    EXPECT_TRUE(settings.value(QStringLiteral("shelfSeeded")).toBool());
    EXPECT_EQ(dunmar::test::fileMode(shelfDir + QStringLiteral("/Screenshot 6.png")), 0600);
    EXPECT_EQ(dunmar::test::fileMode(shelfDir), 0700);
    shelf.reload();
    EXPECT_EQ(shown().first(), QStringLiteral("Screenshot 6.png"));
    EXPECT_EQ(shown().size(), 5);

    // Later starts never take what is already in the folder.
    shelf.setWatching(false);
    QFile::remove(shelfDir + QStringLiteral("/Screenshot 2.png"));
    shelf.setWatching(true);
    shelf.scan();
    EXPECT_FALSE(onShelf().contains(QStringLiteral("Screenshot 2.png")));
}

TEST_F(Shelf, ANewScreenshotLandsOnTheShelf)
{
    settings.setValue(QStringLiteral("shelfSeeded"), true);
    take(QStringLiteral("Screenshot old.png"), 50);
    shelf.setWatching(true);
    QSignalSpy fresh(&shelf, &ShotShelf::newShots);
    take(QStringLiteral("Screenshot new.png"), 0);
    take(QStringLiteral("notes.png"), 0);
    // The folder watch scans 0.8 s after the change.
    ASSERT_TRUE(dunmar::test::waitFor([&] { return fresh.count() > 0; }, 5000));
    EXPECT_EQ(onShelf(), QStringList {QStringLiteral("Screenshot new.png")});
    EXPECT_EQ(shown(), QStringList {QStringLiteral("Screenshot new.png")});
    shelf.scan();
    EXPECT_EQ(fresh.count(), 1);   // nothing new: nothing said
}

TEST_F(Shelf, PruneKeepsTwentyOfTheWeekAndOnlyDeletesItsOwnCopies)
{
    settings.setValue(QStringLiteral("shelfSeeded"), true);
    shelf.setWatching(true);
    for (int i = 0; i < 21; ++i)
        take(QStringLiteral("Screenshot %1.png").arg(i, 2, 10, QLatin1Char('0')), 1000 - i);   // 20 newest
    take(QStringLiteral("Screenshot week.png"), ShotShelf::kMaxAge + 1);
    take(QStringLiteral("Screenshot gone.png"), 5);
    shelf.scan();
    EXPECT_FALSE(onShelf().contains(QStringLiteral("Screenshot week.png")));
    // Newest first: gone, 20 … 02 are the twenty kept; 01 is the 21st.
    EXPECT_FALSE(onShelf().contains(QStringLiteral("Screenshot 01.png")));
    EXPECT_TRUE(onShelf().contains(QStringLiteral("Screenshot 02.png")));
    EXPECT_EQ(onShelf().size(), 20);

    QFile::remove(shots + QStringLiteral("/Screenshot gone.png"));
    // Files the shelf did not put there, and copies of unknown age, stay.
    dunmar::test::writeFile(shelfDir + QStringLiteral("/mine.png"), "user's");
    births.insert(QStringLiteral("mine.png"), kNow.addSecs(-ShotShelf::kMaxAge * 10));
    births.remove(QStringLiteral("Screenshot 02.png"));
    QFile::remove(shots + QStringLiteral("/Screenshot 02.png"));
    shelf.prune();
    EXPECT_FALSE(onShelf().contains(QStringLiteral("Screenshot gone.png")));
    EXPECT_TRUE(onShelf().contains(QStringLiteral("mine.png")));
    EXPECT_TRUE(onShelf().contains(QStringLiteral("Screenshot 02.png")));
    EXPECT_EQ(onShelf().size(), 20);
    shelf.reload();
    EXPECT_FALSE(shown().contains(QStringLiteral("mine.png")));
    shelf.remove(QUrl::fromLocalFile(shelfDir + QStringLiteral("/mine.png")).toString());
    EXPECT_TRUE(onShelf().contains(QStringLiteral("mine.png")));
    EXPECT_EQ(dunmar::test::readFile(shelfDir + QStringLiteral("/mine.png")), QByteArray("user's"));
}

TEST_F(Shelf, ARemovedShotIsNeverShelvedAgain)
{
    settings.setValue(QStringLiteral("shelfSeeded"), true);
    shelf.setWatching(true);
    take(QStringLiteral("Screenshot a.png"), 1);
    shelf.scan();
    ASSERT_EQ(shown(), QStringList {QStringLiteral("Screenshot a.png")});
    QSignalSpy tasks(&shelf, &ShotShelf::tasks);
    shelf.toTasks(shelf.shots().first());
    ASSERT_EQ(tasks.count(), 1);
    EXPECT_EQ(tasks.at(0).at(0).toString(), shelfDir + QStringLiteral("/Screenshot a.png"));
    shelf.toTasks(QUrl::fromLocalFile(shots + QStringLiteral("/Screenshot a.png")).toString());   // not a shelf file
    EXPECT_EQ(tasks.count(), 1);

    shelf.remove(shelf.shots().first());
    EXPECT_TRUE(onShelf().isEmpty());
    EXPECT_TRUE(QFile::exists(shots + QStringLiteral("/Screenshot a.png")));
    shelf.setWatching(false);
    shelf.setWatching(true);
    QFile::remove(shots + QStringLiteral("/Screenshot a.png"));
    shelf.scan();
    take(QStringLiteral("Screenshot a.png"), 0);
    shelf.scan();
    EXPECT_TRUE(onShelf().isEmpty());

    QStringList many;
    for (int i = 0; i < 600; ++i)
        many << QStringLiteral("x%1").arg(i);
    settings.setValue(QStringLiteral("shelfRemoved"), many);
    take(QStringLiteral("Screenshot b.png"), 0);
    shelf.scan();
    shelf.remove(shelf.shots().first());
    const QStringList removed = settings.value(QStringLiteral("shelfRemoved")).toStringList();
    EXPECT_EQ(removed.size(), 500);
    EXPECT_EQ(removed.last(), QStringLiteral("Screenshot b.png"));
}

} // namespace
