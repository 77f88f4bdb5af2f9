#include "ProjectsTestSupport.h"

#include "kit/Navigation.h"
#include "kit/ProcessRunner.h"
#include "kit/Symbols.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "projects/BoardModel.h"
#include "projects/CardAttachmentsModel.h"
#include "projects/CardSheetModel.h"
#include "projects/NewProjectSheetModel.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectsHomeModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

class ProjectViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(utc(2026, 6, 10, 15, 30)); // 18:30 in Moscow
        ProcessRunner::setShared(&runner);
    }
    void TearDown() override
    {
        ProcessRunner::setShared(nullptr);
        platform::setLogSink({});
    }
    QJsonArray onDisk()
    {
        store.flush();
        return QJsonDocument::fromJson(readFile(store.path())).array();
    }
    Project sales(const QString &name = "Сделки")
    {
        return store.create(name, ProjectTemplate::byId("sales"));
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    RecordingRunner runner;
    Navigation nav;
    ProjectStore store{QDir(home.path()).filePath("projects.json")};
};

// A shared board's name comes from another: its bidi controls go, and one that reads
// right to left stands in an isolate of its own.
TEST(ProjectHomeRow, ANameFromOthersCannotReorderTheRow)
{
    const struct {
        const char *name, *shown;
    } cases[] = {
        {"Счета\u202Efdp.exe", "Счетаfdp.exe"},
        {"שיווק", "\u2068שיווק\u2069"},
    };
    for (const auto &c : cases) {
        Project p;
        p.name = QString::fromUtf8(c.name);
        const QVariantMap row = ProjectsHomeModel::rowOf(p);
        EXPECT_EQ(row.value("name").toString(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_TRUE(row.value("accessibleName").toString().startsWith(QString::fromUtf8(c.shown))) << c.name;
    }
}

TEST_F(ProjectViewsTest, HomeRowsCountsAndChips)
{
    ProjectsHomeModel model;
    model.setNav(&nav);
    model.setStore(&store);
    EXPECT_TRUE(model.empty());
    const Project p = sales("");
    ASSERT_EQ(model.rows()->count(), 1);
    EXPECT_FALSE(model.empty());
    const QVariantMap row = model.rows()->get(0);
    EXPECT_EQ(row.value("name").toString(), "Продажи");
    EXPECT_EQ(row.value("counts").toString(), "2 открыто · 0 готово");
    EXPECT_EQ(row.value("color").toString(), "#5fd4a4");
    QStringList labels;
    for (const QVariant &chip : row.value("chips").toList())
        labels << chip.toMap().value("label").toString();
    EXPECT_EQ(labels, QStringList({"Лид 2", "Переговоры 0", "Счёт 0", "Оплачено 0"}));

    // A shared board without a member list counts one person.
    store.updateBoard(p.id, [](Project &b) { b.shareCode = "C"; });
    EXPECT_EQ(model.rows()->get(0).value("counts").toString(), "2 открыто · 0 готово · общий, 1 чел.");

    // A chip opens at its column; a later row tap clears the column.
    model.openColumn(model.rows()->get(0).value("id").toString(), 2);
    EXPECT_EQ(nav.openProject(), p.id);
    EXPECT_EQ(nav.openProjectColumn, 2);
    nav.setOpenProject({});
    model.open(json::fromUuid(p.id));
    EXPECT_FALSE(nav.openProjectColumn);
    EXPECT_EQ(nav.openProject(), p.id);

    model.archive(json::fromUuid(p.id));
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(store.projects().size(), 1); // archived, still in the file
    model.remove(json::fromUuid(p.id));
    EXPECT_TRUE(store.projects().isEmpty());
}

TEST_F(ProjectViewsTest, ColumnBars)
{
    const QList<double> five = {0.25, 0.45, 0.65, 0.85, 1.0};
    const QList<double> seven = {0.25, 0.45, 0.65, 0.85, 1.0, 1.0, 1.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(ProjectsHomeModel::barOpacity(i, 5), five[i]);
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(ProjectsHomeModel::barOpacity(i, 7), seven[i]);
}

TEST_F(ProjectViewsTest, NewProjectSheetCreatesAndOpensHalfASecondLater)
{
    const struct {
        QString typed, expected;
    } names[] = {
        {"", ""}, {"   \t", ""}, {"  Ремонт склада\t", "Ремонт склада"}, {"Клиент «Ромашка»", "Клиент «Ромашка»"},
        {QString::fromUtf8("\u00a0Сайт\u2003"), "Сайт"}, {"Две\nстроки", "Две\nстроки"},
    };
    for (const auto &n : names)
        EXPECT_EQ(NewProjectSheetModel::trimmedName(n.typed), n.expected) << n.typed.toStdString();

    NewProjectSheetModel sheet;
    sheet.setNav(&nav);
    sheet.setStore(&store);
    EXPECT_EQ(sheet.templateId(), "dev");
    sheet.setTemplateId("blank");
    sheet.setTemplateId("dev");
    int selected = 0;
    for (const QVariant &t : sheet.templates())
        selected += t.toMap().value("selected").toBool();
    EXPECT_EQ(selected, 1);
    sheet.setName("  ");
    const QString id = sheet.create();
    ASSERT_EQ(store.projects().size(), 1);
    EXPECT_EQ(store.projects()[0].name, "Разработка");
    EXPECT_TRUE(nav.openProject().isNull());
    clock->advance(499);
    EXPECT_TRUE(nav.openProject().isNull());
    clock->advance(1);
    EXPECT_EQ(json::fromUuid(nav.openProject()), id);
}

TEST_F(ProjectViewsTest, BoardAddsDropsAndMovesCards)
{
    const Project p = sales();
    BoardModel board;
    board.setNav(&nav);
    board.setStore(&store);
    board.setProjectId(json::fromUuid(p.id));
    ASSERT_EQ(board.columns().size(), 4);
    EXPECT_EQ(board.prompt(), "Новая карточка");

    board.setColumn(2);
    EXPECT_EQ(board.prompt(), "Новая карточка в «Счёт»");
    board.setNewCard("  Выставить счёт\t");
    EXPECT_TRUE(board.addCard());
    EXPECT_EQ(board.newCard(), "");
    const Project::Card added = store.find(p.id)->cards[0];
    EXPECT_EQ(added.title, "Выставить счёт");
    EXPECT_EQ(added.column, 2);
    board.setNewCard("   ");
    EXPECT_FALSE(board.addCard());
    EXPECT_EQ(store.find(p.id)->cards.size(), 3);

    auto tilesOf = [&](int column) {
        return qobject_cast<KeyedListModel *>(board.columns()[column].toMap().value("tiles").value<QObject *>());
    };
    EXPECT_EQ(tilesOf(2)->count(), 1);
    EXPECT_EQ(tilesOf(0)->count(), 2);

    // Drops: only the id of a card of this board moves anything.
    QSignalSpy celebrated(&board, &BoardModel::celebrate);
    const QString first = json::fromUuid(p.cards[0].id);
    EXPECT_FALSE(board.dropCard("Позвонить клиенту", 3));
    EXPECT_FALSE(board.dropCard(json::fromUuid(uuid(42)), 3));
    EXPECT_EQ(celebrated.count(), 0);
    EXPECT_TRUE(board.dropCard(first.toLower(), 3));
    EXPECT_EQ(celebrated.count(), 1);
    const Project::Card &moved = store.find(p.id)->cards[1];
    EXPECT_EQ(moved.column, 3);
    EXPECT_TRUE(moved.doneAt);
    EXPECT_TRUE(tilesOf(3)->get(0).value("done").toBool());
    EXPECT_EQ(onDisk()[0].toObject().value("cards").toArray()[1].toObject().value("column").toInt(), 3);

    // The menu offers every other column; moving back clears the done time.
    QStringList labels;
    for (const QVariant &e : board.menuFor(first))
        labels << e.toMap().value("label").toString();
    EXPECT_EQ(labels, QStringList({"→ Лид", "→ Переговоры", "→ Счёт"}));
    board.moveCard(first, 2);
    EXPECT_FALSE(store.find(p.id)->cards[1].doneAt);
    EXPECT_EQ(celebrated.count(), 1);

    // Keys: one column at a time, never past the ends.
    EXPECT_EQ(board.moveCardBy(first, 1), 3);
    EXPECT_EQ(board.moveCardBy(first, 1), 3);
    EXPECT_EQ(board.moveCardBy(first, -1), 2);
    EXPECT_EQ(board.moveCardBy(json::fromUuid(uuid(42)), 1), -1);
}

TEST_F(ProjectViewsTest, BoardTakesTheColumnTheHomeAskedForOnce)
{
    const Project p = store.create("Свой", ProjectTemplate::byId("blank"));
    BoardModel board;
    board.setNav(&nav);
    board.setStore(&store);
    board.setProjectId(json::fromUuid(p.id));
    nav.openProjectColumn = 7;
    EXPECT_EQ(board.takeOpenColumn(), 2);
    EXPECT_EQ(board.column(), 2);
    EXPECT_FALSE(nav.openProjectColumn);
    EXPECT_EQ(board.takeOpenColumn(), -1);
    board.setProjectId(json::fromUuid(uuid(9)));
    EXPECT_FALSE(board.exists());
    EXPECT_TRUE(board.columns().isEmpty());
}

TEST_F(ProjectViewsTest, CardEditorWritesEveryChange)
{
    const Project p = sales();
    CardSheetModel card;
    card.setNav(&nav);
    card.setStore(&store);
    card.setProjectId(json::fromUuid(p.id));
    card.setCardId(json::fromUuid(p.cards[0].id));
    ASSERT_TRUE(card.exists());
    EXPECT_EQ(card.title(), "Позвонить клиенту");

    card.setTitle("Позвонить клиенту!");
    EXPECT_EQ(onDisk()[0].toObject().value("cards").toArray()[0].toObject().value("title").toString(), "Позвонить клиенту!");
    card.setNote("Договор: https://example.org/d/1 и file:///etc/passwd, ещё https://example.org/d/1");
    ASSERT_EQ(card.links().size(), 1);
    EXPECT_EQ(card.links()[0].toMap().value("label").toString(), "example.org");
    EXPECT_TRUE(card.openLink("https://example.org/d/1"));
    EXPECT_FALSE(card.openLink("file:///etc/passwd"));
    EXPECT_EQ(runner.calls, QList<QStringList>({{"xdg-open", "https://example.org/d/1"}}));

    // Due: this time tomorrow in the user's zone, then a day on, then none.
    card.setDueTomorrow();
    EXPECT_EQ(*store.find(p.id)->cards[0].due, utc(2026, 6, 11, 15, 30));
    card.shiftDue(1);
    EXPECT_EQ(*store.find(p.id)->cards[0].due, utc(2026, 6, 12, 15, 30));
    EXPECT_TRUE(card.hasDue());
    card.clearDue();
    EXPECT_FALSE(card.hasDue());

    EXPECT_TRUE(card.pickColumn(3));
    EXPECT_FALSE(card.pickColumn(1));
    EXPECT_EQ(card.columnChips()[1].toMap().value("on").toBool(), true);

    card.setTitle(" \n ");
    card.send();
    EXPECT_EQ(store.find(p.id)->cards[0].title, "Без названия");
    EXPECT_EQ(nav.notice().text, "Сохранено в «Переговоры»");
}

TEST_F(ProjectViewsTest, SendNotices)
{
    const struct {
        QStringList columns;
        qint64 column;
        QString notice;
    } cases[] = {
        {{"Надо", "Готово"}, 0, "Сохранено в «Надо»"},
        {{"Надо", "Готово"}, 5, "Сохранено в «Готово»"},
        {{"Надо", "Готово"}, -1, "Сохранено"},
        {{}, 0, "Сохранено"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardSheetModel::sendNotice(board(1, "Б", c.columns), card(2, "к", c.column)), c.notice) << c.column;
}

TEST_F(ProjectViewsTest, FilesAreCopiedInAndGoWithTheCard)
{
    const Project p = sales();
    CardSheetModel card;
    card.setNav(&nav);
    card.setStore(&store);
    card.setProjectId(json::fromUuid(p.id));
    card.setCardId(json::fromUuid(p.cards[0].id));
    CardAttachmentsModel files;
    files.setNav(&nav);
    files.setStore(&store);
    files.setProjectId(json::fromUuid(p.id));
    files.setCardId(json::fromUuid(p.cards[0].id));
    const QString source = QDir(home.path()).filePath("Смета.pdf");
    writeFile(source, "%PDF-1.4 смета");
    files.importFiles({QUrl::fromLocalFile(source)});
    ASSERT_TRUE(waitFor([&] { return files.rows().size() == 1; }));
    EXPECT_EQ(files.copying(), 0);
    const Project::Attachment a = store.find(p.id)->cards[0].attachments->at(0);
    EXPECT_EQ(a.name, "Смета.pdf");
    EXPECT_EQ(a.kind, Project::Attachment::Kind::File);
    const QString copy = store.localFile(a);
    EXPECT_EQ(readFile(copy), readFile(source));
    EXPECT_EQ(files.rows()[0].toMap().value("symbol").toString(), "doc.richtext");

    // A missing source changes nothing and says so.
    files.importFiles({QUrl::fromLocalFile(QDir(home.path()).filePath("нет.pdf"))});
    ASSERT_TRUE(waitFor([&] { return files.copying() == 0 && !nav.notice().text.isEmpty(); }));
    EXPECT_EQ(nav.notice().text, "Файл не приложился: это не файл");
    EXPECT_EQ(files.rows().size(), 1);

    card.deleteCard();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(card.exists());
    EXPECT_TRUE(store.find(p.id)->deleted->contains(json::fromUuid(p.cards[0].id)));
    EXPECT_TRUE(QFile::exists(source));
}
