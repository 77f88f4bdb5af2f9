#include "ProjectsTestSupport.h"

#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "projects/ProjectStore.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Three boards with every kind of record and optional field.
QJsonArray validFile()
{
    QList<Project> boards;
    for (int b = 0; b < 3; ++b) {
        Project p = board(100 + b, QStringLiteral("Доска %1").arg(b), {"Надо", "В работе", "Готово"});
        for (int c = 0; c < 3; ++c) {
            Project::Card k = card(200 + b * 10 + c, QStringLiteral("Карточка %1").arg(c), c);
            k.note = "см. https://example.org";
            k.tags = {"тег"};
            if (c == 1) {
                k.assignee = "Анна";
                k.due = utc(2026, 7, 1);
                k.updatedAt = utc(2026, 6, 1);
                Project::Attachment a;
                a.id = uuid(300 + b * 10 + c);
                a.kind = Project::Attachment::Kind::Voice;
                a.name = "Голосовое";
                a.file = a.id.toString(QUuid::WithoutBraces) + ".m4a";
                a.duration = 3.25;
                a.createdAt = utc(2026, 6, 1);
                k.attachments = QList<Project::Attachment>{a};
            }
            p.cards << k;
        }
        if (b == 1) {
            p.shareCode = "CODE";
            p.version = 4;
            p.members = QList<Project::Member>{{"acc", "Анна", true, false}};
            p.metaAt = utc(2026, 5, 1);
            p.deleted = QMap<QString, QDateTime>{{uuidText(999), utc(2026, 5, 2)}};
        }
        boards << p;
    }
    return projectsFile::encode(boards);
}

int countCards(const QList<Project> &projects)
{
    int n = 0;
    for (const Project &p : projects)
        n += int(p.cards.size());
    return n;
}

} // namespace

// Damaged projects files: the store keeps what decodes (a damaged card costs
// that card, never its board), ids stay unique, what it keeps survives its own
// writer, and a second start reads the rewritten file whole.
TEST(ProjectFilesRandomTest, MutatedFilesKeepEveryRecordThatDecodes)
{
    platform::setLogSink([](const QString &) {});
    ScopedVirtualClock clock;
    ScopedHome home;
    const QString path = QDir(home.path()).filePath("projects.json");
    const QJsonArray valid = validFile();
    {
        writeFile(path, QJsonDocument(valid).toJson(QJsonDocument::Compact));
        ProjectStore store(path);
        ASSERT_EQ(store.loadState(), ProjectStore::LoadState::Complete);
        ASSERT_EQ(store.projects().size(), 3);
        ASSERT_EQ(projectsFile::encode(store.projects()), valid);
    }
    Mutator mutator(20261217);
    ReachCount reach;
    int partial = 0, boardsKeptWithLostCards = 0;
    for (int round = 0; round < 400; ++round) {
        const bool bytesDamaged = round % 5 == 0;
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(2));
        QByteArray bytes = mutated.isArray() ? QJsonDocument(mutated.toArray()).toJson(QJsonDocument::Compact)
                                             : QByteArray("null");
        if (bytesDamaged)
            bytes = mutator.mutateBytes(bytes);
        for (const QString &f : QDir(home.path()).entryList({"projects.json.unreadable-*"}))
            QFile::remove(QDir(home.path()).filePath(f));
        writeFile(path, bytes);

        QList<Project> kept;
        ProjectStore::LoadState state;
        {
            ProjectStore store(path);
            kept = store.projects();
            state = store.loadState();
            store.flush();
        }
        const bool parsed = QJsonDocument::fromJson(bytes).isArray();
        EXPECT_EQ(state == ProjectStore::LoadState::SetAside, !parsed) << round;
        reach.count(!kept.isEmpty());
        if (kept.isEmpty())
            continue;
        partial += state == ProjectStore::LoadState::Partial;

        QSet<QUuid> boards;
        for (const Project &p : kept) {
            EXPECT_FALSE(boards.contains(p.id));
            boards.insert(p.id);
            QSet<QUuid> cards;
            for (const Project::Card &c : p.cards) {
                EXPECT_FALSE(cards.contains(c.id));
                cards.insert(c.id);
                EXPECT_TRUE(c.createdAt.isValid());
            }
        }
        if (kept.size() == 3 && countCards(kept) < 9)
            ++boardsKeptWithLostCards;

        // What was kept is on disk, whole: a second start reads it unchanged.
        ProjectStore again(path);
        EXPECT_EQ(again.loadState(), ProjectStore::LoadState::Complete) << round;
        EXPECT_EQ(again.projects(), kept) << round;
        // And the set-aside copy, when there is one, is the damaged original.
        const QStringList aside = QDir(home.path()).entryList({"projects.json.unreadable-*"});
        EXPECT_EQ(aside.isEmpty(), state == ProjectStore::LoadState::Complete) << round;
        if (!aside.isEmpty() && state == ProjectStore::LoadState::Partial) {
            EXPECT_EQ(readFile(QDir(home.path()).filePath(aside[0])), bytes) << round;
        }
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(partial, 40) << "damaged records must be among the inputs";
    EXPECT_GE(boardsKeptWithLostCards, 5) << "a damaged card must cost only that card";
}
