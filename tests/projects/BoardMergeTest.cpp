#include "ProjectsTestSupport.h"

#include "projects/BoardFormat.h"
#include "projects/BoardMerge.h"
#include "projects/ProjectStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace dunmar;
using namespace dunmar::test;
using namespace Qt::StringLiterals;

namespace {

QDateTime ms(qint64 v) { return QDateTime::fromMSecsSinceEpoch(v, QTimeZone::utc()); }
constexpr qint64 T0 = 1767225600000; // 2026-01-01T00:00:00Z
const QDateTime now = ms(T0 + 3600000);

Project::Card stamped(int n, const QString &title, qint64 created, qint64 updated, qint64 column = 0)
{
    Project::Card c = card(n, title, column);
    c.createdAt = ms(created);
    c.updatedAt = ms(updated);
    return c;
}

Project local(const QList<Project::Card> &cards = {}, std::optional<qint64> metaAt = T0)
{
    Project p = board(1, "Склад", {"Надо", "В работе", "Готово"}, cards);
    if (metaAt)
        p.metaAt = ms(*metaAt);
    return p;
}

QJsonObject cardObject(int n, const QString &title, qint64 created, qint64 updated, qint64 column = 0,
                       const QJsonArray &files = {})
{
    return {{"id", uuidText(n)}, {"title", title}, {"note", ""}, {"column", double(column)}, {"tags", QJsonArray()},
            {"createdAt", double(created)}, {"updatedAt", double(updated)}, {"files", files}};
}

QJsonObject reply(QJsonObject board) { return {{"board", board}}; }

QJsonObject boardWith(const QJsonArray &cards, QJsonValue metaAt = double(T0), QJsonObject deleted = {})
{
    return {{"name", "Склад"}, {"color", 9536729}, {"icon", "square.grid.2x2"},
            {"columns", QJsonArray{"Надо", "В работе", "Готово"}}, {"metaAt", metaAt}, {"deleted", deleted},
            {"cards", cards}};
}

QJsonObject file(int n, const QString &key = "board/K") { return {{"id", uuidText(n)}, {"key", key}, {"name", "f.txt"}}; }

Project::Attachment attachment(int n, std::optional<QString> key = {})
{
    return {uuid(n), Project::Attachment::Kind::File, "a.txt", uuidText(n) + "-a.txt", {}, ms(T0), key};
}

QStringList titles(const Project &p)
{
    QStringList out;
    for (const auto &c : p.cards)
        out << c.title;
    return out;
}

QList<QUuid> fileIds(const Project::Card &c)
{
    QList<QUuid> out;
    for (const auto &a : c.attachments.value_or(QList<Project::Attachment>()))
        out << a.id;
    return out;
}

} // namespace

struct MergeCase {
    const char *name;
    Project local;
    QJsonObject reply;
    bool localNewer;
    std::function<void(const Project &)> check;
};

TEST(BoardMerge, CasesOfTheMergeTable)
{
    QJsonObject renamed = boardWith({});
    renamed["name"] = "Ремонт";
    QJsonObject emptyParts = boardWith({}, double(T0 + 5));
    emptyParts["name"] = "";
    emptyParts["icon"] = "";
    emptyParts["columns"] = QJsonArray();
    emptyParts["color"] = 4294967296.0 + 255;
    QJsonObject noMeta = boardWith({});
    noMeta.remove("metaAt");
    Project noColumns = local({stamped(2, "a", T0, T0)});
    noColumns.columns.clear();
    QJsonObject emptyColumns = boardWith({cardObject(2, "a", T0, T0, 2)});
    emptyColumns["columns"] = QJsonArray();
    Project withMembers = local();
    withMembers.members = QList<Project::Member>{{"A", "Ира", true, true}};
    Project withDelegation = local({stamped(2, "old", T0, T0)});
    withDelegation.cards[0].delegationID = uuid(70);

    MergeCase cases[] = {
        {"an equal board stamp goes to the reply", local(), reply(renamed), false,
         [](const Project &p) { EXPECT_EQ(p.name, "Ремонт"); }},
        {"a newer local header stays and asks for a push", local({}, T0 + 1), reply(renamed), true,
         [](const Project &p) {
             EXPECT_EQ(p.name, "Склад");
             EXPECT_EQ(p.metaAt, ms(T0 + 1));
         }},
        {"no stamp on either side: the board wins with the distant past", local({}, std::nullopt), reply(noMeta),
         false, [](const Project &p) { EXPECT_EQ(p.metaAt, boardDistantPast()); }},
        {"empty icon and columns are ignored, an empty name taken, colour cut to 32 bits", local(),
         reply(emptyParts), false,
         [](const Project &p) {
             EXPECT_EQ(p.name, "");
             EXPECT_EQ(p.icon, "square.grid.2x2");
             EXPECT_EQ(p.columns.size(), 3);
             EXPECT_EQ(p.color, 255u);
         }},
        {"equal card stamps: the reply's card with both sides' files",
         local({[] {
             auto c = stamped(2, "local", T0, T0 + 5);
             c.attachments = QList<Project::Attachment>{attachment(10)};
             return c;
         }()}),
         reply(boardWith({cardObject(2, "remote", T0, T0 + 5, 0, {file(11)})})), false,
         [](const Project &p) {
             ASSERT_EQ(p.cards.size(), 1);
             EXPECT_EQ(p.cards[0].title, "remote");
             EXPECT_EQ(fileIds(p.cards[0]), (QList<QUuid>{uuid(10), uuid(11)}));
         }},
        {"a local-only card under a later tombstone goes, and still asks for a push",
         local({stamped(2, "a", T0, T0 + 5)}),
         reply(boardWith({}, double(T0), {{uuidText(2), double(T0 + 6)}})), true,
         [](const Project &p) {
             EXPECT_TRUE(p.cards.isEmpty());
             EXPECT_EQ(p.deleted->value(uuidText(2)), ms(T0 + 6));
         }},
        {"a tombstone at the card's stamp removes it, one a millisecond earlier does not",
         local(),
         reply(boardWith({cardObject(2, "gone", T0, T0 + 5), cardObject(3, "kept", T0, T0 + 5)}, double(T0),
                         {{uuidText(2), double(T0 + 5)}, {uuidText(3), double(T0 + 4)}})),
         false, [](const Project &p) { EXPECT_EQ(titles(p), QStringList{"kept"}); }},
        {"columns are clamped to the board",
         local(), reply(boardWith({cardObject(2, "far", T0, T0, 7), cardObject(3, "neg", T0 + 1, T0 + 1, -1)})),
         false,
         [](const Project &p) {
             EXPECT_EQ(p.cards[0].column, 0); // "neg", the newer
             EXPECT_EQ(p.cards[1].column, 2);
         }},
        {"a board with no columns puts every card in column 0", noColumns, reply(emptyColumns), false,
         [](const Project &p) { EXPECT_EQ(p.cards[0].column, 0); }},
        {"a reply card without createdAt is made now and comes first", local(),
         reply(boardWith({cardObject(2, "old", T0, T0), QJsonObject{{"id", uuidText(3)}, {"title", "new"},
                                                                    {"updatedAt", double(T0)}}})),
         false,
         [](const Project &p) {
             EXPECT_EQ(titles(p), (QStringList{"new", "old"}));
             EXPECT_EQ(p.cards[0].createdAt, now);
         }},
        {"a held file id is not added twice, a file without key not at all",
         local({[] {
             auto c = stamped(2, "a", T0, T0);
             c.attachments = QList<Project::Attachment>{attachment(10, "board/K")};
             return c;
         }()}),
         reply(boardWith({cardObject(2, "a", T0, T0, 0, {file(10), QJsonObject{{"id", uuidText(12)}}})})), false,
         [](const Project &p) { EXPECT_EQ(fileIds(p.cards[0]), QList<QUuid>{uuid(10)}); }},
        {"reply files join once each, after the held ones, in the reply's order",
         local({[] {
             auto c = stamped(2, "a", T0, T0);
             c.attachments = QList<Project::Attachment>{attachment(10, "board/K"), attachment(11)};
             return c;
         }()}),
         reply(boardWith({cardObject(2, "a", T0, T0, 0, {file(13), file(10), file(12), file(13), file(12)})})), false,
         [](const Project &p) {
             EXPECT_EQ(fileIds(p.cards[0]), (QList<QUuid>{uuid(10), uuid(11), uuid(13), uuid(12)}));
             EXPECT_EQ(p.cards[0].attachments->at(1).remoteKey, std::nullopt); // the local one, not yet sent
         }},
        {"the later of two reply cards with one id is used", local(),
         reply(boardWith({cardObject(2, "first", T0, T0), cardObject(2, "second", T0, T0)})), false,
         [](const Project &p) { EXPECT_EQ(titles(p), QStringList{"second"}); }},
        {"an empty member list empties the members",
         withMembers, QJsonObject{{"members", QJsonArray()}, {"code", "C"}, {"url", "u"}, {"version", 4}}, false,
         [](const Project &p) {
             EXPECT_EQ(p.members, QList<Project::Member>());
             EXPECT_EQ(p.shareCode, "C");
             EXPECT_EQ(p.shareURL, "u");
             EXPECT_EQ(p.version, 4);
         }},
        {"no member list keeps the members; a fractional version is ignored", withMembers,
         QJsonObject{{"version", 4.5}}, false,
         [](const Project &p) {
             EXPECT_EQ(p.members->size(), 1);
             EXPECT_EQ(p.version, std::nullopt);
         }},
        {"the assignment link survives", withDelegation, reply(boardWith({cardObject(2, "new", T0, T0 + 1)})), false,
         [](const Project &p) {
             EXPECT_EQ(p.cards[0].title, "new");
             EXPECT_EQ(p.cards[0].delegationID, uuid(70));
         }},
        // A newer local card keeps the files another member attached.
        {"a newer local card joins the reply's files",
         local({[] {
             auto c = stamped(2, "renamed here", T0, T0 + 9);
             c.attachments = QList<Project::Attachment>{attachment(10)};
             return c;
         }()}),
         reply(boardWith({cardObject(2, "old", T0, T0 + 5, 0, {file(11)})})), true,
         [](const Project &p) {
             EXPECT_EQ(p.cards[0].title, "renamed here");
             EXPECT_EQ(fileIds(p.cards[0]), (QList<QUuid>{uuid(10), uuid(11)}));
         }},
        // Equal creation dates keep the reply's order, then local-only cards in local order.
        {"ties keep the reply's order, then local-only cards",
         local({stamped(5, "L1", T0, T0 + 9), stamped(2, "B", T0, T0), stamped(6, "L2", T0, T0 + 9)}),
         reply(boardWith({cardObject(3, "C", T0, T0), cardObject(2, "B", T0, T0), cardObject(4, "A", T0, T0)})), true,
         [](const Project &p) { EXPECT_EQ(titles(p), (QStringList{"C", "B", "A", "L1", "L2"})); }},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const BoardMerge m = mergeBoard(c.local, c.reply, now);
        EXPECT_EQ(m.localNewer, c.localNewer);
        c.check(m.project);
    }
}

TEST(BoardMerge, ItsOwnEchoChangesNothingAndAsksForNoPush)
{
    Project p = local({stamped(2, "a", T0, T0 + 7), stamped(3, "b", T0 + 1, T0 + 8)});
    p.cards[0].attachments = QList<Project::Attachment>{attachment(10, "board/K")};
    p.deleted = QMap<QString, QDateTime>{{uuidText(9), ms(T0 + 3)}};
    std::stable_sort(p.cards.begin(), p.cards.end(), [](auto &a, auto &b) { return a.createdAt > b.createdAt; });
    BoardMerge m = mergeBoard(p, reply(boardObject(p)), now);
    EXPECT_FALSE(m.localNewer);
    // The attachment read back is the local one (same id): kept as it was.
    EXPECT_EQ(m.project, p);
}

// A peer that writes ids in lower case: its tombstone still removes the card,
// and is kept under the id's usual form, as the projects file reads it back;
// two forms of one id keep the later stamp.
TEST(BoardMerge, TombstonesNameCardsInAnyCase)
{
    Project::Card gone = stamped(5, "a", T0, T0 + 1000), kept = stamped(6, "b", T0, T0 + 1000);
    gone.id = QUuid::fromString(u"ABCDEF00-0000-4000-8000-00000000000A"_s);
    kept.id = QUuid::fromString(u"ABCDEF00-0000-4000-8000-00000000000B"_s);
    const QJsonObject deleted{{"abcdef00-0000-4000-8000-00000000000a", double(T0 + 2000)},
                              {"abcdef00-0000-4000-8000-00000000000b", double(T0 + 500)},
                              {"ABCDEF00-0000-4000-8000-00000000000B", double(T0 + 400)},
                              {"не id", double(T0 + 100)}};
    const BoardMerge m = mergeBoard(local({gone, kept}), reply(boardWith({}, double(T0), deleted)), now);
    ASSERT_EQ(m.project.cards.size(), 1);
    EXPECT_EQ(m.project.cards[0].id, kept.id);
    const QMap<QString, QDateTime> expected{{"ABCDEF00-0000-4000-8000-00000000000A", ms(T0 + 2000)},
                                            {"ABCDEF00-0000-4000-8000-00000000000B", ms(T0 + 500)},
                                            {"не id", ms(T0 + 100)}};
    EXPECT_EQ(m.project.deleted, expected);
    QString why;
    EXPECT_EQ(projectsFile::decodeProject(m.project.toJson(), &why), m.project) << why.toStdString();
}

// A clock 40 s behind: an edit made after receiving another member's
// newer stamp must still win.
TEST(BoardMerge, AnEditOnAClockBehindStampsAfterTheBoardsLatest)
{
    ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(ms(T0));
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    Project p = local({stamped(2, "from A", T0, T0 + 40000)});
    p.shareCode = "CODE";
    store.replaceAll({p});

    store.updateBoard(p.id, [](Project &b) { b.cards[0].title = "from B"; });
    EXPECT_EQ(store.find(p.id)->cards[0].updatedAt, ms(T0 + 40001));
    const QJsonObject before = reply(boardWith({cardObject(2, "from A", T0, T0 + 40000)}));
    EXPECT_TRUE(store.applyBoard(before, p.id));
    EXPECT_EQ(store.find(p.id)->cards[0].title, "from B");

    store.updateBoard(p.id, [](Project &b) { b.name = "Ремонт"; });
    EXPECT_EQ(store.find(p.id)->metaAt, ms(T0 + 40002));
    clock->setNow(ms(T0 + 600000));
    store.updateBoard(p.id, [](Project &b) { b.cards[0].title = "later"; });
    EXPECT_EQ(store.find(p.id)->cards[0].updatedAt, ms(T0 + 600000)); // a clock ahead of the board: its own time
}

// 9999-12-31T23:59:59.999Z, the last date the board format carries.
constexpr qint64 lastDate = 253402300799999;

// A peer's stamp later than this device's clock plus a minute counts as the
// clock plus a minute: the board's, a card's, a card's creation date standing
// in for its stamp, a tombstone's.
TEST(BoardMerge, PeerStampsPastAMinuteAheadAreTakenAsAMinuteAhead)
{
    const qint64 bound = T0 + 3600000 + 60000; // now + 60 s
    const std::pair<qint64, qint64> cases[] = {
        {bound - 1, bound - 1},
        {bound, bound},
        {bound + 1, bound},
        {lastDate, bound},
    };
    for (const auto &[sent, taken] : cases) {
        SCOPED_TRACE(sent);
        QJsonObject unstamped{{"id", uuidText(3)}, {"title", "b"}, {"createdAt", double(sent)}};
        const QJsonObject r =
            reply(boardWith({cardObject(2, "a", T0, sent), unstamped}, double(sent), {{uuidText(4), double(sent)}}));
        const BoardMerge m = mergeBoard(local(), r, now);
        const Project &p = m.project;
        EXPECT_EQ(p.metaAt, ms(taken));
        EXPECT_EQ(p.deleted->value(uuidText(4)), ms(taken));
        ASSERT_EQ(p.cards.size(), 2);
        EXPECT_EQ(p.cards[0].id, uuid(3)); // created at `taken`, after T0
        EXPECT_EQ(p.cards[0].createdAt, ms(taken));
        EXPECT_EQ(cardStamp(p.cards[0]), ms(taken));
        EXPECT_EQ(p.cards[1].updatedAt, ms(taken));
    }
}

// An edit is stamped 1 ms past the board's latest stamp, or at the clock when
// that is later, but never past the clock plus a minute, so every stamp it
// sends stays a date peers read.
TEST(BoardMerge, AnEditIsStampedNoLaterThanAMinuteAhead)
{
    ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(ms(T0));
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    const std::pair<qint64, qint64> cases[] = {
        {T0 - 5000, T0},           // behind the clock: the clock
        {T0 + 59998, T0 + 59999},  // one past
        {T0 + 59999, T0 + 60000},  // one past is the bound itself
        {T0 + 60000, T0 + 60000},  // one past would pass it
        {lastDate, T0 + 60000},
    };
    for (const auto &[held, stamped_] : cases) {
        SCOPED_TRACE(held);
        Project p = local({stamped(2, "a", T0 - 9000, held), stamped(3, "b", T0 - 9000, T0 - 9000)}, T0 - 9000);
        p.shareCode = "CODE";
        store.replaceAll({p});
        store.updateBoard(p.id, [](Project &b) {
            b.cards[0].title = "a, правка";
            b.cards.removeAt(1);
        });
        const Project &after = *store.find(p.id);
        EXPECT_EQ(after.cards[0].updatedAt, ms(stamped_));
        EXPECT_EQ(after.deleted->value(uuidText(3)), ms(stamped_));
        EXPECT_TRUE(boardDate(boardCardObject(after.cards[0]).value("updatedAt")));
    }
}

// A pull's merge runs on a worker over a copy; an edit made meanwhile is
// not overwritten by it: the reply is merged again over the edited board.
TEST(BoardMerge, AMergeMadeBeforeAnEditIsMadeAgain)
{
    ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(ms(T0 + 1000));
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    Project p = local({stamped(2, "a", T0, T0), stamped(3, "b", T0, T0)});
    p.shareCode = "CODE";
    store.replaceAll({p});
    const QJsonObject there = reply(boardWith({cardObject(2, "a", T0, T0), cardObject(3, "b, там", T0, T0 + 500)}));

    quint64 revision = store.revision();
    BoardMerge early = mergeBoard(*store.find(p.id), there, now);
    store.updateBoard(p.id, [](Project &b) { b.cards[0].title = "a, здесь"; });
    EXPECT_TRUE(store.applyBoardMerge(there, p.id, early, revision)); // the edit is still to push
    EXPECT_EQ(titles(*store.find(p.id)), (QStringList{"a, здесь", "b, там"}));

    // Nothing changed meanwhile: the merge is taken as it was made.
    revision = store.revision();
    BoardMerge made = mergeBoard(*store.find(p.id), there, now);
    made.project.name = "как сделано";
    store.applyBoardMerge(there, p.id, made, revision);
    EXPECT_EQ(store.find(p.id)->name, "как сделано");
}

TEST(BoardMerge, JoiningAndUnsharing)
{
    ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(ms(T0));
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    store.replaceAll({local()});
    EXPECT_FALSE(store.addJoinedBoard({{"board", boardWith({})}}));
    EXPECT_FALSE(store.applyBoard(reply(boardWith({})), uuid(99)));
    EXPECT_EQ(store.projects().size(), 1);

    QJsonObject joined = reply(boardWith({cardObject(2, "a", T0, T0)}));
    joined["board"] = [] {
        QJsonObject b = boardWith({QJsonObject{{"id", uuidText(2)}, {"title", "a"}, {"createdAt", double(T0)}}});
        b["name"] = "Ремонт склада";
        b["icon"] = "hammer";
        return b;
    }();
    joined["code"] = "ABCDEFGHJKLM";
    joined["members"] = QJsonArray{QJsonObject{{"id", "A"}, {"name", "Ира"}, {"owner", true}}};
    const auto id = store.addJoinedBoard(joined);
    ASSERT_TRUE(id);
    ASSERT_EQ(store.projects().size(), 2);
    EXPECT_EQ(store.projects()[0].id, *id);
    EXPECT_EQ(store.projects()[0].name, "Ремонт склада");
    EXPECT_EQ(store.projects()[0].icon, "hammer");
    EXPECT_EQ(store.projects()[0].color, 9536729u);
    EXPECT_EQ(store.projects()[0].shareCode, "ABCDEFGHJKLM");
    EXPECT_EQ(store.projects()[0].cards.size(), 1);

    EXPECT_EQ(store.addJoinedBoard(joined), id);
    EXPECT_EQ(store.projects().size(), 2);

    store.updateBoard(*id, [](Project &b) { b.cards.clear(); });
    store.unshare(*id);
    const Project *p = store.find(*id);
    EXPECT_FALSE(p->shareCode || p->shareURL || p->members || p->version);
    EXPECT_TRUE(p->deleted->contains(uuidText(2)));
    EXPECT_EQ(p->name, "Ремонт склада");
}

// Replies from outside: random shapes and values never break the board's rules.
TEST(BoardMerge, RandomRepliesKeepTheBoardsRules)
{
    QRandomGenerator rng(25);
    const auto anyValue = [&](int depth) -> QJsonValue {
        switch (rng.bounded(depth > 0 ? 9 : 7)) {
        case 0: return QJsonValue::Null;
        case 1: return rng.bounded(2) == 1;
        case 2: return double(rng.bounded(-5, 10));
        case 3: return rng.generateDouble() * 1e300;
        case 4: return double(T0 + rng.bounded(-1000, 1000));
        case 5: return uuidText(rng.bounded(1, 6));
        case 6: return QString("x");
        case 7: return QJsonArray{"Надо", double(T0)};
        default: return QJsonObject{{uuidText(rng.bounded(1, 6)), double(T0 + rng.bounded(0, 10))}};
        }
    };
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        QJsonArray cards;
        for (int i = 0, n = rng.bounded(6); i < n; ++i) {
            QJsonObject c;
            for (const char *key : {"id", "title", "column", "createdAt", "updatedAt", "tags", "due"})
                c.insert(key, rng.bounded(4) == 0 ? anyValue(1) : (QString(key) == "id" ? QJsonValue(uuidText(rng.bounded(1, 6)))
                                                                              : anyValue(1)));
            c.insert("files", QJsonArray{QJsonObject{{"id", uuidText(rng.bounded(10, 13))}, {"key", anyValue(0)},
                                                     {"name", anyValue(0)}}});
            cards.append(rng.bounded(8) == 0 ? anyValue(0) : QJsonValue(c));
        }
        QJsonObject b{{"name", anyValue(0)}, {"color", anyValue(0)}, {"icon", anyValue(0)}, {"columns", anyValue(1)},
                      {"metaAt", anyValue(0)}, {"deleted", anyValue(1)}, {"cards", cards}};
        QJsonObject r{{"board", rng.bounded(10) == 0 ? anyValue(1) : QJsonValue(b)}, {"version", anyValue(0)},
                      {"members", QJsonArray{anyValue(1)}}};
        Project mine = local({stamped(1, "mine", T0, T0 + 2), stamped(3, "also", T0, T0 + 2)});
        mine.deleted = QMap<QString, QDateTime>{{uuidText(4), ms(T0 + 1)}};
        const BoardMerge m = mergeBoard(mine, r, now);
        QSet<QUuid> ids;
        for (const auto &c : m.project.cards) {
            ids.insert(c.id);
            EXPECT_GE(c.column, 0);
            EXPECT_LE(c.column, m.project.lastColumn());
            EXPECT_TRUE(isPlainFileName(c.attachments ? c.attachments->first().file : QString("ok")));
        }
        EXPECT_EQ(ids.size(), m.project.cards.size());
        EXPECT_GE(m.project.deleted->value(uuidText(4)), ms(T0 + 1)); // tombstones only grow
        EXPECT_FALSE(m.project.columns.isEmpty());
        if (r["board"].isObject())
            ++checked;
    }
    EXPECT_GT(checked, 340); // about nine rounds in ten carry a board object
}
