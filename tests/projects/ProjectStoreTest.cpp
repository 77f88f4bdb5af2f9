#include "ProjectsTestSupport.h"

#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectTemplate.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

class ProjectStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
        clock->setNow(utc(2026, 6, 10, 12));
    }
    void TearDown() override { platform::setLogSink({}); }

    QString file() const { return QDir(home.path()).filePath("projects.json"); }
    std::unique_ptr<ProjectStore> open() { return std::make_unique<ProjectStore>(file()); }
    std::unique_ptr<ProjectStore> with(const QList<Project> &projects)
    {
        auto s = open();
        s->replaceAll(projects);
        return s;
    }
    QJsonArray onDisk() const
    {
        JsonFileWriter::flushAll();
        return QJsonDocument::fromJson(readFile(file())).array();
    }
    QStringList asideFiles() const { return QDir(home.path()).entryList({"projects.json.unreadable-*"}, QDir::Files); }

    ScopedHome home;
    ScopedVirtualClock clock;
    QStringList lines;
};

TEST_F(ProjectStoreTest, ADamagedFileKeepsEveryRecordThatDecodes)
{
    const QByteArray original = readFile(PROJECTS_FIXTURES "/projects-damaged.json");
    writeFile(file(), original);
    auto s = open();

    ASSERT_EQ(s->projects().size(), 2);
    EXPECT_EQ(s->loadState(), ProjectStore::LoadState::Partial);
    const Project &first = s->projects()[0];
    EXPECT_EQ(first.name, "Сайт");
    ASSERT_EQ(first.cards.size(), 3); // the card without a note is left out
    EXPECT_EQ(first.cards[0].id, QUuid("0000000A-0000-4000-8000-00000000000B"));
    EXPECT_EQ(first.cards[1].title, "С файлами");
    ASSERT_TRUE(first.cards[1].attachments);
    ASSERT_EQ(first.cards[1].attachments->size(), 1); // the "photo" is left out
    EXPECT_EQ(first.cards[1].attachments->at(0).name, "Смета.pdf");
    EXPECT_EQ(first.cards[2].title, "Повтор");
    EXPECT_NE(first.cards[2].id, first.cards[0].id); // a later duplicate gets a fresh id
    const Project &second = s->projects()[1];
    EXPECT_EQ(second.name, "Двойник");
    EXPECT_NE(second.id, first.id);

    const QString log = lines.join('\n');
    EXPECT_TRUE(log.contains("доска 0, карточка 1 — ")) << log.toStdString();
    EXPECT_TRUE(log.contains("доска 0, карточка 2, вложение 1 — ")) << log.toStdString();
    EXPECT_TRUE(log.contains("доска 1 — ")) << log.toStdString();
    EXPECT_TRUE(log.contains("доска «Сайт», карточка «Повтор»: повтор")) << log.toStdString();
    EXPECT_TRUE(log.contains("доска «Двойник»: повтор")) << log.toStdString();

    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QDir(home.path()).filePath(aside[0])), original);

    // The file now holds what was kept, and reads whole.
    EXPECT_EQ(onDisk().size(), 2);
    lines.clear();
    auto again = open();
    EXPECT_EQ(again->loadState(), ProjectStore::LoadState::Complete);
    EXPECT_EQ(again->projects(), s->projects());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ProjectStoreTest, AFileThatIsNoListIsSetAsideWhole)
{
    for (const QByteArray &bytes : {QByteArray("{\"a\": 1}"), QByteArray("[{\"id\": "), QByteArray("7")}) {
        ScopedHome own;
        const QString path = QDir(own.path()).filePath("projects.json");
        writeFile(path, bytes);
        ProjectStore s(path);
        EXPECT_TRUE(s.projects().isEmpty());
        EXPECT_EQ(s.loadState(), ProjectStore::LoadState::SetAside);
        EXPECT_FALSE(QFile::exists(path)) << bytes.constData();
        EXPECT_EQ(QDir(own.path()).entryList({"projects.json.unreadable-*"}, QDir::Files).size(), 1);
    }
}

TEST_F(ProjectStoreTest, TheSixTemplates)
{
    struct Row {
        const char *id, *title;
        quint32 color;
        QStringList columns;
        QStringList starter;
    };
    const Row rows[] = {
        {"dev", "Разработка", 7320821, {"Бэклог", "В работе", "Ревью", "Готово"},
         {"Описать задачу", "Сделать первую версию", "Проверить и выложить"}},
        {"design", "Дизайн", 15896496, {"Идеи", "Макет", "Согласование", "Готово"},
         {"Собрать референсы", "Сделать макет", "Показать заказчику"}},
        {"sales", "Продажи", 6280356, {"Лид", "Переговоры", "Счёт", "Оплачено"}, {"Позвонить клиенту", "Отправить предложение"}},
        {"marketing", "Маркетинг", 15906116, {"Идеи", "Готовим", "Запущено", "Итоги"},
         {"План контента на неделю", "Запустить рекламу"}},
        {"hiring", "Найм", 9536729, {"Отклики", "Собеседование", "Оффер", "Вышел"}, {"Разместить вакансию"}},
        {"blank", "Свой", 9536729, {"Надо", "В работе", "Готово"}, {}},
    };
    const QList<ProjectTemplate> &all = ProjectTemplate::all();
    ASSERT_EQ(all.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i].id, rows[i].id);
        EXPECT_EQ(all[i].title, rows[i].title);
        EXPECT_EQ(all[i].color, rows[i].color) << rows[i].id;
        EXPECT_EQ(all[i].columns, rows[i].columns) << rows[i].id;
        EXPECT_EQ(all[i].starter, rows[i].starter) << rows[i].id;
    }
}

TEST_F(ProjectStoreTest, CreatingFromATemplate)
{
    auto s = open();
    const Project hiring = s->create("Набор", ProjectTemplate::byId("hiring"));
    const Project dev = s->create("", ProjectTemplate::byId("dev"));
    const Project own = s->create("Ремонт", ProjectTemplate::byId("blank"));
    const Project dev2 = s->create("", ProjectTemplate::byId("dev"));

    ASSERT_EQ(s->projects().size(), 4);
    EXPECT_EQ(s->projects()[0].id, dev2.id); // newest first
    EXPECT_EQ(dev.name, "Разработка");
    EXPECT_EQ(dev.cards.size(), 3);
    for (const Project::Card &c : dev.cards) {
        EXPECT_EQ(c.column, 0);
        EXPECT_EQ(c.createdAt, utc(2026, 6, 10, 12));
        EXPECT_FALSE(c.updatedAt);
    }
    EXPECT_EQ(dev.cards[0].title, "Описать задачу");
    ASSERT_EQ(hiring.cards.size(), 1);
    EXPECT_EQ(hiring.cards[0].title, "Разместить вакансию");
    EXPECT_EQ(own.name, "Ремонт");
    EXPECT_TRUE(own.cards.isEmpty());
    EXPECT_FALSE(own.metaAt);
    EXPECT_NE(dev.id, dev2.id);
    EXPECT_NE(dev.cards[0].id, dev2.cards[0].id);
    EXPECT_EQ(onDisk().size(), 4);
}

TEST_F(ProjectStoreTest, MovingACard)
{
    struct Case {
        QStringList columns;
        qint64 to;
        qint64 column;
        bool done;
    };
    const Case cases[] = {
        {{"А", "Б", "В", "Г"}, 7, 3, true},
        {{"А", "Б", "В", "Г"}, -2, 0, false},
        {{"А", "Б", "В", "Г"}, 1, 1, false},
        {{"А", "Б", "В", "Г"}, 3, 3, true},
        {{}, 4, 0, true},
    };
    for (const Case &c : cases) {
        Project::Card k = card(2, "к", 2);
        k.doneAt = utc(2020, 1, 1);
        Project p = board(1, "Б", c.columns, {k});
        ProjectStore::moveCard(uuid(2), c.to)(p);
        EXPECT_EQ(p.cards[0].column, c.column) << c.to;
        EXPECT_EQ(p.cards[0].doneAt.has_value(), c.done) << c.to;
        if (c.done) {
            EXPECT_EQ(*p.cards[0].doneAt, utc(2026, 6, 10, 12));
        }
    }
    Project p = board(1, "Б", {"А", "Б"}, {card(2, "к")});
    const Project before = p;
    ProjectStore::moveCard(uuid(99), 1)(p);
    EXPECT_EQ(p, before);
}

TEST_F(ProjectStoreTest, StampsAndReports)
{
    Project shared = board(1, "Сайт", {"Надо", "Готово"}, {card(2, "А"), card(3, "Б")});
    shared.shareCode = "CODE";
    auto s = with({shared, board(4, "Своя", {"Надо"})});
    QList<QUuid> reported;
    s->onChange = [&](const QUuid &id) { reported << id; };
    const QDateTime t1 = utc(2026, 6, 10, 12);

    // A change that alters nothing saves and reports nothing.
    QSignalSpy changed(s.get(), &ProjectStore::projectsChanged);
    s->updateBoard(uuid(1), [](Project &) {});
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(changed.count(), 1);

    // Renaming moves metaAt only.
    s->updateBoard(uuid(1), [](Project &p) { p.name = "Сайт 2"; });
    EXPECT_EQ(s->find(uuid(1))->metaAt, t1);
    EXPECT_FALSE(s->find(uuid(1))->cards[0].updatedAt);
    EXPECT_EQ(reported.size(), 1);

    // Removing one card and adding another: one time for both.
    clock->advance(60000);
    const QDateTime t2 = t1.addSecs(60);
    s->updateBoard(uuid(1), [](Project &p) {
        p.cards.removeFirst();
        p.cards << card(5, "В");
    });
    const Project *p = s->find(uuid(1));
    EXPECT_EQ(p->cards.last().updatedAt, t2);
    EXPECT_EQ(p->deleted->value(uuidText(2)), t2);
    EXPECT_FALSE(p->cards.first().updatedAt); // "Б" untouched
    EXPECT_EQ(p->metaAt, t1);

    // Archiving moves no stamp but reports on a shared board.
    s->archive(uuid(1));
    EXPECT_EQ(s->find(uuid(1))->metaAt, t1);
    EXPECT_EQ(reported.size(), 3);
    s->archive(uuid(1)); // already archived: saved, not reported
    EXPECT_EQ(reported.size(), 3);

    // Adding to a board without a share code stamps, never reports.
    s->addCard(uuid(4), "Новая", 0);
    EXPECT_EQ(s->find(uuid(4))->cards[0].title, "Новая");
    EXPECT_EQ(s->find(uuid(4))->cards[0].updatedAt, t2);
    EXPECT_EQ(reported.size(), 3);

    // Unknown board: nothing at all.
    changed.clear();
    s->updateBoard(uuid(77), [](Project &p) { p.name = "x"; });
    EXPECT_EQ(changed.count(), 0);

    EXPECT_EQ(onDisk()[0].toObject().value("archived").toBool(), true);
    EXPECT_EQ(s->activeProjects().size(), 1);
    EXPECT_EQ(s->sharedProjects().size(), 1);
}

TEST_F(ProjectStoreTest, AttachmentsAndTheirHooks)
{
    Project shared = board(1, "Сайт", {"Надо"}, {card(2, "А")});
    shared.shareCode = "CODE";
    auto s = with({shared, board(3, "Своя", {"Надо"}, {card(4, "Б")})});
    QStringList calls;
    s->onChange = [&](const QUuid &) { calls << "change"; };
    s->onAttach = [&](const Project::Attachment &, const QUuid &, const QUuid &) { calls << "attach"; };

    Project::Attachment a;
    a.id = uuid(10);
    a.name = "Смета.pdf";
    a.file = attachmentFileName(a.id, a.name);
    a.createdAt = utc(2026, 6, 10);
    const QString path = QDir(s->attachmentsFolder()).filePath(a.file);
    writeFile(path, "pdf");

    s->addAttachment(a, uuid(2), uuid(1));
    EXPECT_EQ(calls, QStringList({"change", "attach"}));
    Project::Attachment uploaded = a;
    uploaded.id = uuid(11);
    uploaded.remoteKey = "k";
    s->addAttachment(uploaded, uuid(2), uuid(1));
    EXPECT_EQ(calls, QStringList({"change", "attach", "change"}));
    s->addAttachment(a, uuid(4), uuid(3));
    EXPECT_EQ(calls.size(), 3);

    s->updateBoard(uuid(1), ProjectStore::setRemoteKey(uuid(2), uuid(10), "remote/1"));
    EXPECT_EQ(s->find(uuid(1))->cards[0].attachments->at(0).remoteKey, "remote/1");

    s->removeAttachment(a, uuid(2), uuid(1));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(s->find(uuid(1))->cards[0].attachments->size(), 1);
    // Its file already gone: still taken off the card.
    s->removeAttachment(a, uuid(4), uuid(3));
    EXPECT_TRUE(s->find(uuid(3))->cards[0].attachments->isEmpty());

    // Deleting a shared board calls no hook and leaves the files.
    writeFile(path, "pdf");
    calls.clear();
    s->remove(uuid(1));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(onDisk().size(), 1);
}

TEST_F(ProjectStoreTest, ANameFromOutsideNeverBecomesAPath)
{
    auto s = open();
    writeFile(QDir(home.path()).filePath("x"), "outside");
    const struct {
        QString file;
        bool local;
    } cases[] = {
        {"../x", false},
        {"..", false},
        {".", false},
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {QString("a") + QChar(0) + "b", false},
        {"a\nb", false},
        {QString(300, u'я'), false}, // 600 bytes
        {"00000000-0000-4000-8000-000000000010-Смета.pdf", true},
        {"..hidden", true},
    };
    for (const auto &c : cases) {
        Project::Attachment a;
        a.file = c.file;
        const QString path = s->localFile(a);
        EXPECT_EQ(!path.isEmpty(), c.local) << c.file.toStdString();
        if (c.local) {
            EXPECT_EQ(path, QDir(s->attachmentsFolder()).filePath(c.file));
        }
    }
    // Removing an attachment named "../x" deletes nothing outside.
    Project::Attachment bad;
    bad.id = uuid(3);
    bad.file = "../x";
    s->replaceAll({board(1, "Б", {"Надо"}, {card(2, "А")})});
    s->addAttachment(bad, uuid(2), uuid(1));
    s->removeAttachment(bad, uuid(2), uuid(1));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("x")));
}

TEST_F(ProjectStoreTest, BuiltFileNames)
{
    const QUuid id = uuid(10);
    const QString prefix = uuidText(10) + "-";
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"Смета.pdf", prefix + "Смета.pdf"},
        {"../../etc/passwd", prefix + ".._.._etc_passwd"},
        {"a\\b\tc.txt", prefix + "a_b_c.txt"},
        {"", uuidText(10)},
        {"..", uuidText(10)},
        {QString(200, u'я') + ".pdf", prefix + QString(107, u'я') + ".pdf"}, // 37 + 214 + 4 = 255 bytes
    };
    for (const auto &c : cases) {
        const QString built = attachmentFileName(id, c.name);
        EXPECT_EQ(built, c.expected) << c.name.toStdString();
        EXPECT_TRUE(isPlainFileName(built));
        EXPECT_LE(built.toUtf8().size(), 255);
    }
}

TEST_F(ProjectStoreTest, AFailedSaveIsLoggedKeptAndRetried)
{
    // The folder of the file is a plain file: every write fails.
    const QString folder = QDir(home.path()).filePath("blocked");
    writeFile(folder, "not a folder");
    ProjectStore s(QDir(folder).filePath("projects.json"));
    QSignalSpy failed(&s, &ProjectStore::saveFailed);
    s.create("Сайт", ProjectTemplate::byId("dev"));
    EXPECT_FALSE(s.flush());
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    EXPECT_FALSE(s.saved());
    EXPECT_TRUE(lines.join('\n').contains("проекты: projects.json не сохранён")) << lines.join('\n').toStdString();
    s.addCard(s.projects()[0].id, "Ещё", 0); // a second failure is not shown again
    s.flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(s.projects().size(), 1);

    QFile::remove(folder);
    QDir().mkpath(folder);
    clock->advance(JsonFileWriter::maxRetryMs);
    s.flush();
    ASSERT_TRUE(waitFor([&] { return s.saved(); }));
    const QJsonArray disk = QJsonDocument::fromJson(readFile(QDir(folder).filePath("projects.json"))).array();
    ASSERT_EQ(disk.size(), 1);
    EXPECT_EQ(disk[0].toObject().value("cards").toArray().size(), 4);
}
