#include "ProjectsTestSupport.h"

#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "platform/Log.h"
#include "projects/BoardFormat.h"
#include "projects/BoardMembersModel.h"
#include "projects/CardAttachmentsModel.h"
#include "projects/BoardSync.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// One member's device: its settings, key, client, store, navigation and sync.
struct Device {
    Device(const QString &folder, TestBackend &backend)
        : settings("device", QDir(folder).filePath("settings.json"))
    {
        QDir().mkpath(folder);
        settings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = std::make_unique<DunmarCloud>(&settings, &keychain);
        cloud->setSslConfiguration(backend.clientConfiguration());
        store = std::make_unique<ProjectStore>(QDir(folder).filePath("projects.json"));
        sync = std::make_unique<BoardSync>(store.get(), cloud.get(), &nav);
        store->onChange = [s = sync.get()](const QUuid &id) { s->scheduleBoardPush(id); };
        store->onAttach = [s = sync.get()](const Project::Attachment &a, const QUuid &card, const QUuid &board) {
            s->boardAttachmentAdded(a, card, board);
        };
    }
    const Project &board(int i = 0) const { return store->projects().at(i); }
    // A file in the attachments folder and its attachment record.
    Project::Attachment file(int n, const QString &name, const QByteArray &bytes)
    {
        Project::Attachment a{uuid(n), Project::Attachment::Kind::File, name, attachmentFileName(uuid(n), name), {},
                              Clock::instance().now(), {}};
        writeFile(store->localFile(a), bytes);
        return a;
    }

    SettingsSuite settings;
    MemoryKeychain keychain;
    Navigation nav;
    std::unique_ptr<DunmarCloud> cloud;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<BoardSync> sync;
};

} // namespace

class BoardSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        platform::setLogSink([this](const QString &line) { lines << line; });
        a = std::make_unique<Device>(QDir(home.path()).filePath("a"), backend);
        b = std::make_unique<Device>(QDir(home.path()).filePath("b"), backend);
        Project p = board(1, "Ремонт склада", {"Надо", "В работе", "Готово"},
                          {card(2, "Стеллажи"), card(3, "Полы")});
        a->store->replaceAll({p});
    }
    void TearDown() override { platform::setLogSink({}); }

    template<typename T>
    T settle(QCoro::Task<T> task)
    {
        return settleWith(std::move(task), [this] { clock->advance(100); });
    }
    void settle(QCoro::Task<> task)
    {
        settleWith(std::move(task), [this] { clock->advance(100); });
    }
    // Real events for the network, with virtual time held still.
    void events(int ms = 150)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Runs until the condition holds: real events, and virtual time moved on
    // 100 ms at a time when `tick`.
    bool until(const std::function<bool()> &done, bool tick = true)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            events(5);
            if (tick)
                clock->advance(100);
        }
        return done();
    }
    QString shareA()
    {
        EXPECT_TRUE(settle(a->sync->shareBoard(uuid(1))));
        return a->board().shareCode.value_or(QString());
    }
    QUuid joinB(const QString &code)
    {
        settle(b->sync->joinBoard(code));
        for (const Project &p : b->store->projects())
            if (p.shareCode == code)
                return p.id;
        ADD_FAILURE() << "not joined";
        return {};
    }
    QJsonObject lastBody(const QString &op)
    {
        const ReceivedRequest *r = backend.last(op);
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject();
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    TestBackend backend;
    std::unique_ptr<Device> a, b;
    QStringList lines;
};

TEST_F(BoardSyncTest, TenMovesInHalfASecondGiveOnePushASecondAfterTheLast)
{
    shareA();
    const int before = backend.count("boardSync");
    for (int i = 0; i < 10; ++i) {
        a->store->updateBoard(uuid(1), ProjectStore::moveCard(uuid(2), i % 3));
        clock->advance(50);
    }
    clock->advance(949); // 999 ms after the last move
    events();
    EXPECT_EQ(backend.count("boardSync"), before);
    clock->advance(1);
    ASSERT_TRUE(until([&] { return backend.count("boardSync") == before + 1 && !a->sync->pushPending(uuid(1)); }, false));
    events();
    EXPECT_EQ(backend.count("boardSync"), before + 1);
    EXPECT_TRUE(lastBody("boardSync").value("board").isObject());
    EXPECT_FALSE(lastBody("boardSync").contains("version"));
}

TEST_F(BoardSyncTest, PullsAndFailuresThatChangeNothing)
{
    const QString code = shareA();
    QSignalSpy changes(a->store.get(), &ProjectStore::projectsChanged);
    settle(a->sync->syncBoard(uuid(1), false));
    const QJsonObject pull = lastBody("boardSync");
    EXPECT_EQ(pull["code"], code);
    EXPECT_EQ(pull["version"], 1);
    EXPECT_FALSE(pull.contains("board"));
    EXPECT_EQ(changes.count(), 0); // {"unchanged": true}

    backend.failNext(500, 3);
    settle(a->sync->syncBoard(uuid(1), false));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(a->board().shareCode, code);

    // A bare error page is no word from the back end: the board stays shared.
    backend.rawNext(403, "<html>Forbidden</html>");
    settle(a->sync->syncBoard(uuid(1), false));
    backend.rawNext(404, "<html>Not found</html>");
    settle(a->sync->syncBoard(uuid(1), false));
    EXPECT_EQ(a->board().shareCode, code);
    EXPECT_TRUE(a->nav.notice().text.isEmpty());

    // A board without a code sends nothing.
    a->store->unshare(uuid(1));
    const int sent = int(backend.received.size());
    settle(a->sync->syncBoard(uuid(1), true));
    a->sync->pullSharedBoards();
    events();
    EXPECT_EQ(int(backend.received.size()), sent);
}

TEST_F(BoardSyncTest, TheBackEndsRefusalsUnshareWithTheirNotice)
{
    shareA();
    backend.failNext(403, 1, {{"code", "not_member"}, {"error", "Вы не участник проекта"}});
    settle(a->sync->syncBoard(uuid(1), false));
    EXPECT_FALSE(a->board().shareCode);
    EXPECT_EQ(a->board().cards.size(), 2);
    EXPECT_EQ(a->nav.notice().icon, "person.crop.circle.badge.xmark");
    EXPECT_EQ(a->nav.notice().text, "Вас убрали из проекта «Ремонт склада» — копия осталась у вас");

    shareA();
    backend.failNext(404, 1, {{"code", "not_found"}, {"error", "Проект не найден"}});
    settle(a->sync->syncBoard(uuid(1), false));
    EXPECT_FALSE(a->board().shareCode);
    EXPECT_EQ(a->nav.notice().text, "Проект «Ремонт склада» закрыли — копия осталась у вас");
}

TEST_F(BoardSyncTest, AHeldPullAnsweredAfterANewerPushLosesNothing)
{
    shareA();
    backend.holdNext();
    auto pull = a->sync->syncBoard(uuid(1), false);
    ASSERT_TRUE(until([&] { return backend.heldCount() == 1; }, false));
    a->store->updateBoard(uuid(1), [](Project &p) { p.cards[0].title = "Стеллажи в два ряда"; });
    ASSERT_TRUE(until([&] { return !a->sync->pushPending(uuid(1)) && backend.count("boardSync") == 2; }));
    events();
    backend.releaseHeld();
    settle(std::move(pull));
    EXPECT_EQ(a->board().cards[0].title, "Стеллажи в два ряда");
    // A stale board in a late reply loses to the newer local card, which is pushed again.
    const QJsonObject stale{{"board", QJsonObject{{"metaAt", 0}, {"cards", QJsonArray{boardCardObject(card(2, "Стеллажи"))}}}}};
    EXPECT_TRUE(a->store->applyBoard(stale, uuid(1)));
    EXPECT_EQ(a->board().cards[0].title, "Стеллажи в два ряда");
}

TEST_F(BoardSyncTest, TwoMembersKeepOneBoardAndEachOthersFiles)
{
    const QString code = shareA();
    const QUuid bid = joinB(code);
    EXPECT_EQ(b->board().name, "Ремонт склада");
    EXPECT_EQ(b->board().members->size(), 2);
    EXPECT_EQ(b->nav.notice().text, "Вы в проекте «Ремонт склада»");
    clock->advance(400);
    EXPECT_EQ(b->nav.showProjects(), true);
    // The owner's next pull sees who joined: a new member is a new version.
    settle(a->sync->syncBoard(uuid(1), false));
    ASSERT_TRUE(a->board().members);
    EXPECT_EQ(a->board().members->size(), 2);

    // B attaches a file; its upload and the push that carries the key.
    const Project::Attachment note = b->file(10, "смета.txt", "итого 5");
    b->store->addAttachment(note, uuid(3), bid);
    ASSERT_TRUE(until([&] { return backend.boards[code]["board"].toObject()["cards"].toArray().size() == 2
                                   && QJsonDocument(backend.boards[code]).toJson().contains("смета.txt"); }));
    // A renames the same card before it pulls: its newer card keeps B's file.
    clock->advance(10);
    a->store->updateBoard(uuid(1), [](Project &p) { p.cards[p.indexOfCard(uuid(3))].title = "Полы с уклоном"; });
    settle(a->sync->syncBoard(uuid(1), false));
    const Project::Card mine = a->board().cards[a->board().indexOfCard(uuid(3))];
    EXPECT_EQ(mine.title, "Полы с уклоном");
    ASSERT_TRUE(mine.attachments);
    EXPECT_EQ(mine.attachments->first().id, uuid(10));
    ASSERT_TRUE(until([&] { return !a->sync->pushPending(uuid(1)); }));
    events();
    settle(b->sync->syncBoard(bid, false));
    const Project::Card theirs = b->board().cards[b->board().indexOfCard(uuid(3))];
    EXPECT_EQ(theirs.title, "Полы с уклоном");
    EXPECT_EQ(theirs.attachments->size(), 1);

    // A opens the file: not on A's device, so fetched once, then local.
    const auto path = settle(a->sync->attachmentFile(mine.attachments->first()));
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path), "итого 5");
    const int gets = backend.count("fileGet");
    EXPECT_EQ(settle(a->sync->attachmentFile(mine.attachments->first())), path);
    EXPECT_EQ(backend.count("fileGet"), gets);
    EXPECT_EQ(*path, a->store->localFile(mine.attachments->first()));
}

TEST_F(BoardSyncTest, SharingUploadsEveryFileWithoutAKeyAndRetriesAFailedOne)
{
    a->store->updateBoard(uuid(1), [&](Project &p) {
        Project::Attachment keyed = a->file(11, "old.txt", "old");
        keyed.remoteKey = "board/OLD/x/old.txt";
        p.cards[0].attachments = QList<Project::Attachment>{a->file(10, "one.txt", "1"), keyed};
        p.cards[1].attachments = QList<Project::Attachment>{a->file(12, "two.txt", "2")};
    });
    backend.storageStatus = 500; // the first uploads fail
    const QString code = shareA();
    ASSERT_TRUE(until([&] { return backend.count("fileUpload") == 2 && backend.storageRequests.size() == 2; }));
    events();
    for (const ReceivedRequest &r : backend.received) {
        if (r.op != "fileUpload")
            continue;
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        EXPECT_EQ(body["scope"], "board");
        EXPECT_EQ(body["target"], code);
    }
    EXPECT_TRUE(lines.contains("вложение проекта не загрузилось: one.txt"));
    EXPECT_TRUE(lines.contains("вложение проекта не загрузилось: two.txt"));

    // After the next successful exchange they go up again, one at a time.
    backend.storageStatus = 200;
    settle(a->sync->syncBoard(uuid(1), false));
    ASSERT_TRUE(until([&] {
        const Project &p = a->board();
        return p.cards[0].attachments->at(0).remoteKey && p.cards[1].attachments->at(0).remoteKey;
    }));
    EXPECT_EQ(backend.count("fileUpload"), 4);
}

TEST_F(BoardSyncTest, JoinFailuresStoreNothing)
{
    const QString code = shareA();
    settle(b->sync->joinBoard("ZZZZZZZZZZZZ"));
    EXPECT_EQ(b->nav.notice().text, "Проект не найден — возможно, его закрыли");
    QJsonArray full;
    for (int i = 0; i < 20; ++i)
        full.append(QString("M%1").arg(i));
    backend.boards[code]["members"] = full;
    settle(b->sync->joinBoard(code));
    EXPECT_EQ(b->nav.notice().text, "В проекте нет мест");
    backend.handle("boardJoin", TestBackend::Access::Account, [](const BackendCall &) { return BackendReply::ok({}); });
    settle(b->sync->joinBoard(code));
    EXPECT_EQ(b->nav.notice().text, "Нет связи с облаком");
    EXPECT_TRUE(b->store->projects().isEmpty());
}

TEST_F(BoardSyncTest, LeavingRemovingAndClosing)
{
    const QString code = shareA();
    const QUuid bid = joinB(code);
    // The owner removes B: B learns it at its next pull.
    const QString bAccount = *b->cloud->account();
    settle(a->sync->leaveBoard(uuid(1), bAccount));
    EXPECT_EQ(a->board().members->size(), 1);
    EXPECT_EQ(a->board().shareCode, code);
    settle(b->sync->syncBoard(bid, false));
    EXPECT_FALSE(b->board().shareCode);
    EXPECT_EQ(b->nav.notice().text, "Вас убрали из проекта «Ремонт склада» — копия осталась у вас");
    EXPECT_EQ(b->board().cards.size(), 2);

    // B joins again (a new copy) and leaves by itself.
    const QUuid second = joinB(code);
    EXPECT_EQ(b->store->projects().size(), 2);
    settle(b->sync->leaveBoard(second, std::nullopt));
    EXPECT_FALSE(b->store->find(second)->shareCode);
    EXPECT_EQ(backend.boards[code]["members"].toArray().size(), 1);

    // The owner closes it for everyone; the link then finds nothing.
    const QUuid third = joinB(code);
    settle(a->sync->leaveBoard(uuid(1), *a->cloud->account()));
    EXPECT_FALSE(a->board().shareCode);
    EXPECT_FALSE(backend.boards.contains(code));
    settle(b->sync->syncBoard(third, false));
    EXPECT_EQ(b->nav.notice().text, "Проект «Ремонт склада» закрыли — копия осталась у вас");
    settle(b->sync->joinBoard(code));
    EXPECT_EQ(b->nav.notice().text, "Проект не найден — возможно, его закрыли");

    // A failed leave keeps the board shared.
    const QString again = shareA();
    backend.failNext(500, 3);
    settle(a->sync->leaveBoard(uuid(1), std::nullopt));
    EXPECT_EQ(a->board().shareCode, again);
}

TEST_F(BoardSyncTest, TheMembersSheetSharesOnceAndTheBoardScreenPullsEveryFourSeconds)
{
    BoardMembersModel sheet;
    sheet.setStore(a->store.get());
    sheet.setSync(a->sync.get());
    sheet.setProjectId(uuidText(1));
    sheet.share();
    EXPECT_TRUE(sheet.working());
    EXPECT_EQ(sheet.shareLabel(), "Открываю доступ…");
    sheet.share(); // ignored while the first runs
    ASSERT_TRUE(until([&] { return !sheet.working(); }, false));
    EXPECT_EQ(backend.count("boardShare"), 1);
    EXPECT_TRUE(sheet.shared());
    EXPECT_EQ(sheet.seats(), "Участники · 1 из 20");

    bool active = true;
    sheet.isActive = [&] { return active; };
    const int before = backend.count("boardSync");
    sheet.setWatching(true);
    ASSERT_TRUE(until([&] { return backend.count("boardSync") == before + 1; }, false));
    clock->advance(4000);
    ASSERT_TRUE(until([&] { return backend.count("boardSync") == before + 2; }, false));
    active = false;
    clock->advance(4000);
    events();
    EXPECT_EQ(backend.count("boardSync"), before + 2);
    sheet.setWatching(false);
    active = true;
    clock->advance(8000);
    events();
    EXPECT_EQ(backend.count("boardSync"), before + 2);
}

TEST_F(BoardSyncTest, AFileThatDoesNotDownloadSaysSo)
{
    shareA();
    Project::Attachment away{uuid(20), Project::Attachment::Kind::File, "план.pdf",
                             attachmentFileName(uuid(20), "план.pdf"), {}, Clock::instance().now(),
                             QString("board/NOPE/x/план.pdf")};
    a->store->updateBoard(uuid(1), [&](Project &p) { p.cards[0].attachments = QList<Project::Attachment>{away}; });
    CardAttachmentsModel sheet;
    sheet.setNav(&a->nav);
    sheet.setStore(a->store.get());
    sheet.setSync(a->sync.get());
    sheet.setProjectId(uuidText(1));
    sheet.setCardId(json::fromUuid(a->board().cards[0].id));
    ASSERT_EQ(sheet.rows().size(), 1);
    EXPECT_TRUE(sheet.rows()[0].toMap()["cloud"].toBool());
    backend.storageStatus = 404;
    sheet.openAttachment(uuidText(20));
    ASSERT_TRUE(until([&] { return !a->nav.notice().text.isEmpty(); }, false));
    EXPECT_EQ(a->nav.notice().text, "Файл не скачался — проверьте интернет");
}
