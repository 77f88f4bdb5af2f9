// Project store operations at 10 000 cards over 100 boards, as the main
// thread sees them (the file is written on the store writer's thread).
#include "platform/Clock.h"
#include "projects/BoardFormat.h"
#include "projects/BoardMerge.h"
#include "projects/BoardModel.h"
#include "projects/CardAssigneeModel.h"
#include "projects/ProjectStore.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"
#include "../team/ManyAssignments.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int boards = 100;
constexpr int cardsPerBoard = 100;

QList<Project> manyBoards()
{
    const QDateTime now = Clock::instance().now();
    QList<Project> out;
    for (int b = 0; b < boards; ++b) {
        Project p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("Доска %1").arg(b);
        p.color = 0x5FD4A4;
        p.icon = QStringLiteral("chart.line.uptrend.xyaxis");
        p.columns = {QStringLiteral("Лид"), QStringLiteral("Переговоры"), QStringLiteral("Счёт"), QStringLiteral("Оплачено")};
        p.createdAt = now;
        for (int c = 0; c < cardsPerBoard; ++c) {
            Project::Card k;
            k.id = QUuid::createUuid();
            k.title = QStringLiteral("Карточка %1 доски %2").arg(c).arg(b);
            k.note = QStringLiteral("Позвонить, уточнить условия, см. https://example.org/deal/%1").arg(c);
            k.column = c % 4;
            k.tags = {QStringLiteral("клиент")};
            k.createdAt = now.addSecs(-c);
            k.updatedAt = now;
            if (c % 5 == 0)
                k.due = now.addDays(c % 30);
            if (c % 10 == 0) {
                Project::Attachment a;
                a.id = QUuid::createUuid();
                a.name = QStringLiteral("Смета.pdf");
                a.file = attachmentFileName(a.id, a.name);
                a.createdAt = now;
                k.attachments = QList<Project::Attachment>{a};
            }
            p.cards << k;
        }
        out << p;
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    ProjectStore store{QDir(dir.path()).filePath("projects.json")};
    Fixture()
    {
        store.replaceAll(manyBoards());
        store.flush();
    }
};

// One keystroke in the card editor: a field change, stamped and saved.
void BM_FieldChange(benchmark::State &state)
{
    Fixture f;
    const Project board = f.store.projects()[boards / 2];
    const QUuid cardId = board.cards[cardsPerBoard / 2].id;
    int n = 0;
    for (auto _ : state) {
        const QString title = QStringLiteral("Новое название ") + QString::number(++n);
        f.store.updateBoard(board.id, [&](Project &p) { p.cards[p.indexOfCard(cardId)].title = title; });
        QCoreApplication::processEvents();
    }
    f.store.flush();
}
BENCHMARK(BM_FieldChange)->Iterations(500)->Unit(benchmark::kMillisecond);

// A card dropped on another column.
void BM_MoveCard(benchmark::State &state)
{
    Fixture f;
    const Project board = f.store.projects()[boards / 2];
    const QUuid cardId = board.cards[3].id;
    qint64 column = 0;
    for (auto _ : state) {
        f.store.updateBoard(board.id, ProjectStore::moveCard(cardId, column = (column + 1) % 4));
        QCoreApplication::processEvents();
    }
    f.store.flush();
}
BENCHMARK(BM_MoveCard)->Iterations(500)->Unit(benchmark::kMillisecond);

// The writer's work for one save (off the main thread): encode and write.
void BM_BackgroundWrite(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        f.store.save();
        benchmark::DoNotOptimize(f.store.flush());
    }
}
BENCHMARK(BM_BackgroundWrite)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectStore(f.store.path()).projects().size());
}
BENCHMARK(BM_Load)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ActiveProjectsAndCounts(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.store.activeProjects().size());
        benchmark::DoNotOptimize(f.store.openCardTotal());
    }
}
BENCHMARK(BM_ActiveProjectsAndCounts)->Unit(benchmark::kMillisecond);

// The board screen after one keystroke elsewhere on a board whose column
// holds 2 000 tiles: the tiles are described again and diffed into their lists.
void BM_BoardAfterChangeWith2000Tiles(benchmark::State &state)
{
    QTemporaryDir dir;
    ProjectStore store(QDir(dir.path()).filePath("projects.json"));
    QList<Project> list = manyBoards();
    Project &big = list[0];
    for (Project::Card &c : big.cards)
        c.column = 0;
    while (big.cards.size() < 2000) {
        Project::Card c = big.cards[0];
        c.id = QUuid::createUuid();
        big.cards << c;
    }
    store.replaceAll(list);
    BoardModel board;
    board.setStore(&store);
    board.setProjectId(big.id.toString(QUuid::WithoutBraces));
    const QUuid cardId = big.cards[1000].id;
    int n = 0;
    for (auto _ : state) {
        const QString title = QStringLiteral("Заголовок ") + QString::number(++n);
        store.updateBoard(big.id, [&](Project &p) { p.cards[p.indexOfCard(cardId)].title = title; });
        QCoreApplication::processEvents();
    }
    store.flush();
}
BENCHMARK(BM_BoardAfterChangeWith2000Tiles)->Iterations(50)->Unit(benchmark::kMillisecond);

// The card editor's "Кто делает" with 10 000 assignments in the team store: a
// name chip tapped, the card handed over, the chips drawn again.
void BM_CardHandOverWith10000Assignments(benchmark::State &state)
{
    Fixture f;
    TeamStore team(QDir(f.dir.path()).filePath("team.json"));
    team.applyBatch(bench::manyAssignments(10000), {});
    team.flush();
    TeamMembers members(nullptr);
    DelegationFlow flow(&team, nullptr, nullptr);
    CardAssigneeModel assignee;
    assignee.setStore(&f.store);
    assignee.setTeam(&team);
    assignee.setMembers(&members);
    assignee.setFlow(&flow);
    const Project board = f.store.projects()[boards / 2];
    assignee.setProjectId(board.id.toString(QUuid::WithoutBraces));
    int n = 0;
    for (auto _ : state) {
        assignee.setCardId(board.cards[n++ % cardsPerBoard].id.toString(QUuid::WithoutBraces));
        assignee.pick(QStringLiteral("Анна 0"));
        assignee.handOver();
        benchmark::DoNotOptimize(assignee.chips().size());
        QCoreApplication::processEvents();
    }
    f.store.flush();
    team.flush();
}
BENCHMARK(BM_CardHandOverWith10000Assignments)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One shared board of 2 000 cards (every tenth with a sent file) and 5 000 tombstones.
Project bigSharedBoard(int cardCount = 2000)
{
    Project p = manyBoards().first();
    const QDateTime now = Clock::instance().now();
    p.cards.clear();
    for (int c = 0; c < cardCount; ++c) {
        Project::Card k;
        k.id = QUuid::createUuid();
        k.title = QStringLiteral("Карточка %1").arg(c);
        k.note = QStringLiteral("Заметка к карточке %1").arg(c);
        k.column = c % 4;
        k.createdAt = now.addSecs(-c);
        k.updatedAt = now;
        if (c % 10 == 0) {
            Project::Attachment a;
            a.id = QUuid::createUuid();
            a.name = QStringLiteral("Смета.pdf");
            a.file = attachmentFileName(a.id, a.name);
            a.createdAt = now;
            a.remoteKey = QStringLiteral("board/CODE/") + a.id.toString(QUuid::Id128);
            k.attachments = QList<Project::Attachment>{a};
        }
        p.cards << k;
    }
    p.deleted = QMap<QString, QDateTime>();
    for (int d = 0; d < 5000; ++d)
        p.deleted->insert(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), now.addSecs(-d));
    p.shareCode = QStringLiteral("ABCDEFGHJKLM");
    return p;
}

} // namespace

static void BM_SharedBoardPayload(benchmark::State &state)
{
    Fixture f;
    const Project p = bigSharedBoard();
    f.store.replaceAll({p});
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.boardPayload(p.id));
}
BENCHMARK(BM_SharedBoardPayload)->Iterations(20)->Unit(benchmark::kMillisecond);

// The merge of a reply that holds the same board, one card newer.
static QJsonObject oneCardNewer(const ProjectStore &store, const QUuid &id)
{
    QJsonObject board = *store.boardPayload(id);
    QJsonArray cards = board["cards"].toArray();
    QJsonObject first = cards[0].toObject();
    first["title"] = QStringLiteral("Правка");
    first["updatedAt"] = first["updatedAt"].toDouble() + 1000;
    cards[0] = first;
    board["cards"] = cards;
    return QJsonObject{{"board", board}, {"version", 2}};
}

static void sharedBoardApply(benchmark::State &state, int cardCount)
{
    Fixture f;
    const Project p = bigSharedBoard(cardCount);
    f.store.replaceAll({p});
    const QJsonObject reply = oneCardNewer(f.store, p.id);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.applyBoard(reply, p.id));
}

static void BM_SharedBoardApply(benchmark::State &state)
{
    sharedBoardApply(state, 2000);
}
BENCHMARK(BM_SharedBoardApply)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same at 10 000 cards.
static void BM_SharedBoardApply10k(benchmark::State &state)
{
    sharedBoardApply(state, 10'000);
}
BENCHMARK(BM_SharedBoardApply10k)->Iterations(10)->Unit(benchmark::kMillisecond);

// What a pull holds the main thread for: the merge made on a worker is taken.
static void BM_SharedBoardTakeMerge10k(benchmark::State &state)
{
    Fixture f;
    const Project p = bigSharedBoard(10'000);
    f.store.replaceAll({p});
    const QJsonObject reply = oneCardNewer(f.store, p.id);
    const BoardMerge merged = mergeBoard(*f.store.find(p.id), reply, Clock::instance().now());
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.applyBoardMerge(reply, p.id, merged, f.store.revision()));
}
BENCHMARK(BM_SharedBoardTakeMerge10k)->Iterations(10)->Unit(benchmark::kMillisecond);

// The merge of a reply whose one card holds 40 000 files the local card has not seen.
static void BM_ReplyWith40000FilesOnOneCard(benchmark::State &state)
{
    const QDateTime now = Clock::instance().now();
    Project local = bigSharedBoard(1);
    local.deleted.reset();
    local.cards[0].attachments.reset();
    QJsonArray files;
    for (int i = 0; i < 40'000; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        files.append(QJsonObject{{"id", id}, {"key", QStringLiteral("board/CODE/") + id}, {"kind", "file"},
                                 {"name", QStringLiteral("Смета %1.pdf").arg(i)}, {"duration", 0}});
    }
    QJsonObject card = boardCardObject(local.cards[0]);
    card["files"] = files;
    QJsonObject board = boardObject(local);
    board["cards"] = QJsonArray{card};
    const QJsonObject reply{{"board", board}, {"version", 2}};
    for (auto _ : state) {
        const BoardMerge merged = mergeBoard(local, reply, now);
        benchmark::DoNotOptimize(merged.project.cards[0].attachments->size());
    }
}
BENCHMARK(BM_ReplyWith40000FilesOnOneCard)->Iterations(10)->Unit(benchmark::kMillisecond);
