#include "TeamTestSupport.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "team/DelegationBoardModel.h"
#include "team/TeamStore.h"
#include "team/TeamTabModel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QJsonArray validFile()
{
    QJsonArray a;
    for (int i = 0; i < 5; ++i) {
        Delegation d = test::delegation(QStringLiteral("Задача %1").arg(i), QStringLiteral("Человек %1").arg(i % 2));
        if (i % 2) {
            d.phone = QStringLiteral("7916000000%1").arg(i);
            d.due = test::moscow(18 + i);
            d.pinned = true;
            d.planTaskID = QUuid::createUuid();
            d.shareCode = QStringLiteral("ABCDEFGHJKL%1").arg(i);
            d.shareUploaded = false;
            d.state = QStringLiteral("working");
        }
        a.append(d.toJson());
    }
    return a;
}

} // namespace

// Damaged team files: every record that decodes is kept and round-trips, and
// the store holds exactly those.
TEST(TeamRandomTest, MutatedFilesKeepEveryRecordThatDecodes)
{
    platform::setLogSink([](const QString &) {});
    ScopedVirtualClock clock;
    test::ScopedHome home;
    const QString path = QDir(home.path()).filePath("team.json");
    const QJsonArray valid = validFile();
    for (const QJsonValue &v : valid)
        ASSERT_TRUE(Delegation::fromJson(v.toObject()));
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    int partial = 0;
    for (int round = 0; round < 400; ++round) {
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(3));
        QByteArray bytes = mutated.isArray() ? QJsonDocument(mutated.toArray()).toJson(QJsonDocument::Compact)
                                             : QByteArray("{}");
        if (round % 5 == 0)
            bytes = mutator.mutateBytes(bytes);

        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        int decodes = 0;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                continue;
            const auto d = Delegation::fromJson(v.toObject());
            if (!d)
                continue;
            ++decodes;
            EXPECT_FALSE(d->id.isNull());
            EXPECT_TRUE(d->createdAt.isValid());
            EXPECT_EQ(Delegation::fromJson(d->toJson()), d);
        }
        test::writeFile(path, bytes);
        for (const QString &f : QDir(home.path()).entryList({"team.json.unreadable-*"}))
            QFile::remove(QDir(home.path()).filePath(f));
        TeamStore store(path);
        EXPECT_EQ(store.count(), decodes);
        reach.count(store.count() > 0);
        partial += store.rejectedRecords() > 0 && store.count() > 0;
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(partial, 40) << "damaged records must be among the inputs";
}

// The tab's and the board's lists follow the store by redoing only the rows
// that changed; after every change of a seeded run of edits (and of days
// passing) they equal the lists of models built afresh on the same store.
TEST(TeamRandomTest, ListsKeptUpEqualAFreshBuild)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    clock->setNow(test::moscow(14, 9));
    test::ScopedHome home;
    TeamStore store(QDir(home.path()).filePath("team.json"));
    TeamTabModel tab;
    tab.setTeam(&store);
    DelegationBoardModel board;
    board.setTeam(&store);
    board.setListed(true);

    test::Mutator rng(20261218);
    const QStringList people = {"Анна", "анна", "Иван", "Пётр", "\U0001F600 Лев"};
    const QStringList states = {"sent", "accepted", "working", "help", "postpone", "done", "чужое"};
    const auto pick = [&](const QStringList &from) { return from[rng.below(int(from.size()))]; };
    constexpr int steps = 400;
    int checked = 0;
    for (int step = 0; step < steps; ++step) {
        const int action = rng.below(20);
        if (store.count() == 0 || action < 5) {
            Delegation d = test::delegation(QStringLiteral("Задача %1").arg(step), pick(people));
            if (rng.chance(60))
                d.due = test::moscow(10 + rng.below(12), rng.below(24));
            store.insertFront(d);
        } else if (action < 7) {
            store.remove(store.items()[rng.below(store.count())].id);
        } else if (action == 7) {
            clock->advance(qint64(1 + rng.below(30)) * 3600 * 1000); // midnight may pass
        } else if (action == 8) {
            // A batch from elsewhere: one changed, one new, one gone.
            Delegation changed = store.items()[rng.below(store.count())];
            changed.state = pick(states);
            const Delegation added = test::delegation(QStringLiteral("Пришла %1").arg(step), pick(people));
            store.applyBatch({changed, added}, {store.items()[rng.below(store.count())].id});
        } else {
            Delegation d = store.items()[rng.below(store.count())];
            switch (rng.below(7)) {
            case 0:
                d.done = !d.done;
                d.doneAt = d.done ? std::optional<QDateTime>(clock->now()) : std::nullopt;
                break;
            case 1: d.pinned = d.isPinned() ? std::nullopt : std::optional<bool>(true); break;
            case 2:
                d.due = rng.chance(20) ? std::nullopt : std::optional<QDateTime>(test::moscow(10 + rng.below(12)));
                break;
            case 3: d.person = pick(people); break;
            case 4: d.state = pick(states); break;
            case 5: d.sentAt = clock->now(); break;
            case 6: d.title += QStringLiteral("!"); break;
            }
            store.update(d);
        }

        if (step % 7 == 0)
            tab.setArchiveOpen(!tab.archiveOpen()); // folds again by itself when the archive empties
        TeamTabModel freshTab;
        freshTab.setTeam(&store);
        freshTab.setArchiveOpen(tab.archiveOpen());
        DelegationBoardModel freshBoard;
        freshBoard.setTeam(&store);
        freshBoard.setListed(true);
        // Reading every row keeps them all made, so each change has to mark its rows stale.
        ASSERT_EQ(test::allRows(*tab.rows()), test::allRows(*freshTab.rows())) << "step " << step;
        ASSERT_EQ(test::allRows(*board.rows()), test::allRows(*freshBoard.rows())) << "step " << step;
        ASSERT_EQ(board.topRows(), freshBoard.topRows()) << "step " << step;
        ASSERT_EQ(board.counters(), freshBoard.counters()) << "step " << step;
        ++checked;
    }
    EXPECT_EQ(checked, steps);
    store.flush();
}
