#include "../meetings/ScriptedModel.h"

#include "assistant/ScreenshotLens.h"
#include "assistant/ScreenshotSheetModel.h"
#include "assistant/ScreenshotTasks.h"
#include "llm/OwnModel.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace dunmar;
using Phase = ScreenshotTasks::Phase;

namespace {

QDateTime local(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

QFuture<QStringList> ready(QStringList lines)
{
    QPromise<QStringList> promise;
    promise.start();
    promise.addResult(lines);
    promise.finish();
    return promise.future();
}

QImage somePicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct FlowFixture : ::testing::Test {
    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<TaskStore> store;
    test::ScriptedModel model;
    TextModel *chosen = nullptr;
    QList<std::pair<QString, QString>> notices;
    std::unique_ptr<ScreenshotTasks> flow;
    QList<QStringList> readLines; // what the recogniser gives, in order of starts
    int recognitions = 0;

    void SetUp() override
    {
        clock->setNow(local(2026, 12, 16, 9)); // a Wednesday
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        store = std::make_unique<TaskStore>(home.path(), events);
        ScreenshotHooks hooks;
        hooks.textModel = [this]() -> QCoro::Task<TextModel *> { co_return chosen; };
        hooks.notice = [this](const QString &icon, const QString &text) { notices << std::pair(icon, text); };
        hooks.shelfFolder = [this] { return QDir(home.path()).filePath("PanelShelf"); };
        hooks.tasks = store.get();
        hooks.english = [] { return false; };
        flow = std::make_unique<ScreenshotTasks>(hooks);
        flow->recognize = [this](QImage, int, std::shared_ptr<std::atomic_bool>) {
            return ready(readLines.value(recognitions++));
        };
    }

    void settle(int rounds = 200)
    {
        for (int i = 0; i < rounds && flow->phase() == Phase::Working; ++i) {
            QCoreApplication::processEvents();
            clock->advance(100);
        }
        QCoreApplication::processEvents();
    }

    QStringList details() const
    {
        QStringList out;
        for (const VoiceStep &step : flow->steps())
            out << step.detail;
        return out;
    }
};

} // namespace

TEST(ScreenshotTexts, CountsAndTheRulesText)
{
    const std::pair<int, const char *> words[] = {{1, "1 слово"}, {3, "3 слова"}, {5, "5 слов"}, {11, "11 слов"},
                                                  {14, "14 слов"}, {21, "21 слово"}, {22, "22 слова"}, {111, "111 слов"}};
    for (const auto &[n, text] : words)
        EXPECT_EQ(ScreenshotTasks::wordCount(n), QString::fromUtf8(text));
    const std::pair<int, const char *> added[] = {{1, "Добавил 1 задачу"}, {2, "Добавил 2 задачи"}, {5, "Добавил 5 задач"},
                                                  {12, "Добавил 12 задач"}, {21, "Добавил 21 задачу"}};
    for (const auto &[n, text] : added)
        EXPECT_EQ(ScreenshotTasks::addedNotice(n), QString::fromUtf8(text));

    EXPECT_EQ(ScreenshotTasks::rulesText({"Позвонить в банк", "Кто отправит счёт?", "Список:"}),
              QStringLiteral("Позвонить в банк. Кто отправит счёт? Список:"));
    EXPECT_EQ(ScreenshotTasks::rulesText({"И так далее…", "Готово;", "Ура!"}), QStringLiteral("И так далее…. Готово; Ура!"));
}

TEST(ScreenshotTexts, TheModelLabelNamesItsBackEnd)
{
    test::ScopedHome home;
    test::ScriptedModel cloud, device;
    OwnModel own;
    own.setProvider(OwnModel::Provider::Claude);
    EXPECT_EQ(ScreenshotTasks::modelLabel(&own, &device), QStringLiteral("вашей моделью · Claude"));
    EXPECT_EQ(ScreenshotTasks::modelLabel(&device, &device), QStringLiteral("на компьютере · Дунмар Лайт"));
    EXPECT_EQ(ScreenshotTasks::modelLabel(&cloud, &device), QStringLiteral("в облаке"));
    EXPECT_EQ(ScreenshotTasks::modelLabel(&cloud, nullptr), QStringLiteral("в облаке"));
}

TEST_F(FlowFixture, WithoutAModelTheRulesFindTasksSpreadOverDays)
{
    readLines = {{"Позвонить Ивану завтра", "Купить подарок маме"}};
    flow->start(somePicture());
    EXPECT_TRUE(flow->isOpen());
    EXPECT_EQ(flow->phase(), Phase::Working);
    ASSERT_EQ(flow->steps().size(), 3);
    settle();
    ASSERT_EQ(flow->phase(), Phase::Result);
    // Six words; no model; two tasks, one tomorrow and one laid out from the day after.
    EXPECT_EQ(details(), (QStringList{"6 слов", "2 задачи", "на 2 дня"}));
    for (const VoiceStep &step : flow->steps())
        EXPECT_EQ(step.state, VoiceStep::State::Done);
    ASSERT_EQ(flow->found().size(), 2);
    EXPECT_EQ(flow->picked().size(), 2);
    for (const TaskItem &task : flow->found()) {
        EXPECT_EQ(task.source, TaskItem::Source::Manual);
        EXPECT_TRUE(task.isFresh);
        EXPECT_TRUE(task.dueDate);
    }
    EXPECT_TRUE(flow->summary().isEmpty());

    // One unticked: the other is added.
    const TaskItem kept = flow->found()[0];
    flow->togglePicked(flow->found()[1].id.toString(QUuid::WithoutBraces).toUpper());
    flow->addChosen();
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->tasks()[0].title, kept.title);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], std::pair(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Добавил 1 задачу")));
    EXPECT_FALSE(flow->isOpen());
    EXPECT_EQ(flow->phase(), Phase::Idle);
    EXPECT_TRUE(flow->steps().isEmpty());
}

TEST_F(FlowFixture, WithAModelTheDigestRunsThroughTheLens)
{
    chosen = &model;
    model.then(QStringLiteral(R"({"summary": "Переписка о счёте.", "tasks": [{"title": "Отправить счёт Ивану", "lines": [1], "when": "завтра"}]})"));
    readLines = {{"Пришли счёт Ивану завтра", "10:42"}};
    flow->start(somePicture());
    settle();
    ASSERT_EQ(flow->phase(), Phase::Result);
    EXPECT_EQ(flow->summary(), QStringLiteral("Переписка о счёте."));
    ASSERT_EQ(flow->found().size(), 1);
    EXPECT_EQ(flow->found()[0].title, QStringLiteral("Отправить счёт Ивану"));
    EXPECT_EQ(details(), (QStringList{"5 слов", "1 задача", "на 1 день"}));
    ASSERT_FALSE(model.calls.isEmpty());
    EXPECT_TRUE(model.calls[0].system.endsWith(ScreenshotLens::pictureInstructions(false)));
    // The digest gets the lines as read, without the rules' full stops.
    EXPECT_TRUE(model.calls[0].user.contains(QStringLiteral("Пришли счёт Ивану завтра")));
    EXPECT_FALSE(model.calls[0].user.contains(QStringLiteral("завтра.")));
}

TEST_F(FlowFixture, AModelThatDoesNotAnswerFallsBackToTheRules)
{
    chosen = &model; // nothing scripted: no answer
    readLines = {{"Позвонить в банк"}};
    flow->start(somePicture());
    settle();
    ASSERT_EQ(flow->phase(), Phase::Result);
    EXPECT_EQ(flow->found().size(), 1);
    EXPECT_EQ(details().value(1), QStringLiteral("1 задача"));
}

TEST_F(FlowFixture, NoTextNoPictureAndNoTasks)
{
    readLines = {{}, {"   ", ""}};
    for (int i = 0; i < 2; ++i) {
        flow->start(somePicture());
        settle();
        EXPECT_EQ(flow->phase(), Phase::Failed);
        EXPECT_EQ(flow->failMessage(), QStringLiteral("На картинке не нашлось текста"));
    }
    flow->start(QImage());
    settle();
    EXPECT_EQ(flow->failMessage(), QStringLiteral("Картинка не открылась"));
    EXPECT_FALSE(flow->preview().isNull() && flow->phase() != Phase::Failed);

    readLines << QStringList{"Хорошая погода сегодня"};
    flow->start(somePicture());
    settle();
    EXPECT_EQ(flow->phase(), Phase::Result);
    EXPECT_TRUE(flow->found().isEmpty());
    EXPECT_EQ(details(), (QStringList{"3 слова", "дел не нашёл", ""}));
    flow->addChosen();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(store->count(), 0);
    EXPECT_FALSE(flow->isOpen());
}

TEST_F(FlowFixture, ASecondPictureOrACloseLeavesNothingOfTheFirstRun)
{
    QPromise<QStringList> slow;
    slow.start();
    flow->recognize = [&](QImage, int, std::shared_ptr<std::atomic_bool>) {
        return recognitions++ == 0 ? slow.future() : ready({"Купить хлеб"});
    };
    flow->start(somePicture());
    QCoreApplication::processEvents();
    flow->start(somePicture());
    settle();
    ASSERT_EQ(flow->phase(), Phase::Result);
    slow.addResult(QStringList{"Позвонить Ивану", "Отправить счёт", "Купить подарок"});
    slow.finish();
    settle();
    ASSERT_EQ(flow->found().size(), 1);
    EXPECT_EQ(details().value(0), QStringLiteral("2 слова"));

    // Closed while the model works: nothing is written later.
    chosen = &model;
    model.then(QStringLiteral(R"({"summary": "s", "tasks": [{"title": "Позвонить Ивану", "lines": [1]}]})"), 5000);
    flow->recognize = [](QImage, int, std::shared_ptr<std::atomic_bool>) { return ready({"Позвонить Ивану"}); };
    flow->start(somePicture());
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        clock->advance(100);
    }
    ASSERT_EQ(model.calls.size(), 1);
    flow->close();
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        clock->advance(100);
    }
    EXPECT_EQ(flow->phase(), Phase::Idle);
    EXPECT_TRUE(flow->found().isEmpty());
    EXPECT_TRUE(flow->summary().isEmpty());
    EXPECT_TRUE(flow->steps().isEmpty());
}

TEST_F(FlowFixture, PictureFilesAreReadOnlyWhenTheyAreWhatTheySeem)
{
    const QDir dir(home.path());
    QDir().mkpath(dir.filePath("PanelShelf"));
    QDir().mkpath(dir.filePath("PanelShelf/folder.png"));
    const QString good = dir.filePath("PanelShelf/shot.png");
    ASSERT_TRUE(somePicture().save(good));
    const QString outside = dir.filePath("outside.png");
    ASSERT_TRUE(somePicture().save(outside));
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), dir.filePath("PanelShelf/link.png").toUtf8().constData()), 0);
    const QString fifo = dir.filePath("PanelShelf/pipe.png");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString sparse = dir.filePath("PanelShelf/huge.png");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    const QString text = dir.filePath("PanelShelf/notes.png");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("это не картинка\n");
    }
    // A PNG header that claims 60 000 × 60 000 pixels.
    const QString giant = dir.filePath("PanelShelf/giant.png");
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        somePicture().save(&buffer, "PNG");
        const uchar size[8] = {0, 0, 0xea, 0x60, 0, 0, 0xea, 0x60};
        png.replace(16, 8, reinterpret_cast<const char *>(size), 8);
        QFile f(giant);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }

    const QString shelf = dir.filePath("PanelShelf");
    const struct {
        QString path;
        bool inShelf;
        bool reads;
    } table[] = {
        {good, true, true},
        {outside, false, true},
        {shelf + "/../outside.png", false, true},
        {shelf + "/link.png", false, true},
        {shelf + "/folder.png", false, false},
        {fifo, false, false},
        {sparse, true, false},
        {text, true, false},
        {giant, true, false},
        {shelf + "/missing.png", false, false},
    };
    for (const auto &row : table) {
        EXPECT_EQ(ScreenshotTasks::insideShelf(row.path, shelf), row.inShelf) << row.path.toStdString();
        EXPECT_EQ(bool(ScreenshotTasks::readPicture(row.path)), row.reads) << row.path.toStdString();
    }

    // The panel's entry refuses a picture outside the shelf with the notice, and opens one inside.
    flow->startFromHelper(shelf + "/link.png");
    EXPECT_EQ(notices.size(), 1);
    EXPECT_FALSE(flow->isOpen());
    readLines = {{"Купить хлеб"}};
    flow->startFromHelper(good);
    EXPECT_TRUE(QTest::qWaitFor([&] { return flow->isOpen(); }, 20000));

    // A file that is not a picture: the notice, no run.
    flow->close();
    flow->startFromFile(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 20000));
    EXPECT_EQ(notices[1], std::pair(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Картинка не открылась")));
    EXPECT_FALSE(flow->isOpen());
    EXPECT_TRUE(QFile::exists(text));
}

TEST(ScreenshotSheet, TheAddButtonCountsInTheAccusative)
{
    const std::pair<int, const char *> table[] = {
        {0, "Добавить 0 задач"},    {1, "Добавить 1 задачу"},   {2, "Добавить 2 задачи"},   {3, "Добавить 3 задачи"},
        {4, "Добавить 4 задачи"},   {5, "Добавить 5 задач"},    {20, "Добавить 20 задач"},  {21, "Добавить 21 задачу"},
        {111, "Добавить 111 задач"}, {114, "Добавить 114 задач"}, {122, "Добавить 122 задачи"},
    };
    for (const auto &[n, label] : table)
        EXPECT_EQ(ScreenshotSheetModel::addLabel(n), QString::fromUtf8(label));
}

TEST(ScreenshotSheet, ATasksDetailJoinsWhatItHas)
{
    ScopedVirtualClock clock;
    clock->setNow(local(2026, 12, 16, 9));
    TaskItem full;
    full.title = QStringLiteral("Отправить отчёт");
    full.dueDate = local(2026, 12, 16, 18);
    full.priority = TaskItem::Priority::Urgent;
    full.repeatRule = RepeatRule{};
    full.repeatRule->unit = RepeatRule::Unit::Week;
    full.note = QStringLiteral("до обеда");
    EXPECT_EQ(ScreenshotSheetModel::detailLine(full), QStringLiteral("Сегодня · Срочно · каждую неделю · до обеда"));

    TaskItem important;
    important.priority = TaskItem::Priority::Important;
    important.note = QString();
    EXPECT_EQ(ScreenshotSheetModel::detailLine(important), QStringLiteral("Важно"));
    EXPECT_EQ(ScreenshotSheetModel::detailLine(TaskItem()), QString());
}

TEST_F(FlowFixture, TheSheetFollowsThePhaseAndTheChoice)
{
    ScreenshotSheetModel sheet;
    sheet.setFlow(flow.get());
    QPromise<QStringList> reading;
    reading.start();
    flow->recognize = [&](QImage, int, std::shared_ptr<std::atomic_bool>) { return reading.future(); };
    flow->start(somePicture());
    EXPECT_EQ(sheet.pane(), QStringLiteral("steps"));
    EXPECT_EQ(sheet.primaryLabel(), QStringLiteral("Добавить 0 задач"));
    EXPECT_FALSE(sheet.primaryEnabled());

    reading.addResult(QStringList{"Позвонить Ивану", "Купить подарок маме"});
    reading.finish();
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("result"));
    ASSERT_EQ(sheet.rows().size(), 2);
    EXPECT_EQ(sheet.tasksCaption(), QStringLiteral("Задачи · 2"));
    EXPECT_EQ(sheet.primaryLabel(), QStringLiteral("Добавить 2 задачи"));
    EXPECT_TRUE(sheet.primaryEnabled());
    for (const QVariant &row : sheet.rows())
        sheet.toggle(row.toMap().value("id").toString());
    EXPECT_EQ(sheet.primaryLabel(), QStringLiteral("Добавить 0 задач"));
    EXPECT_FALSE(sheet.primaryEnabled());
    sheet.toggle(sheet.rows()[0].toMap().value("id").toString());
    EXPECT_EQ(sheet.primaryLabel(), QStringLiteral("Добавить 1 задачу"));
    EXPECT_TRUE(sheet.rows()[0].toMap().value("picked").toBool());
    EXPECT_FALSE(sheet.rows()[1].toMap().value("picked").toBool());

    // Nothing found: "Готово" closes without a notice.
    flow->recognize = [](QImage, int, std::shared_ptr<std::atomic_bool>) { return ready({"Хорошая погода"}); };
    flow->start(somePicture());
    settle();
    EXPECT_EQ(sheet.primaryLabel(), QStringLiteral("Готово"));
    EXPECT_TRUE(sheet.primaryEnabled());
    sheet.primary();
    EXPECT_FALSE(flow->isOpen());
    EXPECT_TRUE(notices.isEmpty());

    // A failure offers another picture: the flow closes, the chooser comes half a second later.
    flow->recognize = [](QImage, int, std::shared_ptr<std::atomic_bool>) { return ready({}); };
    flow->start(somePicture());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("failed"));
    sheet.otherPicture();
    EXPECT_FALSE(flow->isOpen());
    EXPECT_FALSE(flow->importing());
    clock->advance(499);
    QCoreApplication::processEvents();
    EXPECT_FALSE(flow->importing());
    clock->advance(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(flow->importing());
}

namespace {

// A picture file is read up to 64 MiB and up to 50 000 000 pixels, not past either.
TEST(ScreenshotFiles, TheLargestFileAndPictureAreRead)
{
    test::ScopedHome home;
    const QString padded = home.path() + "/padded.png";
    for (const auto &[extra, reads] : {std::pair(qint64(0), true), std::pair(qint64(1), false)}) {
        ASSERT_TRUE(somePicture().save(padded, "PNG"));
        QFile f(padded);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(ScreenshotTasks::maxFileBytes + extra)); // zeros after the picture's end
        f.close();
        EXPECT_EQ(bool(ScreenshotTasks::readPicture(padded)), reads) << extra;
    }
    EXPECT_FALSE(ScreenshotTasks::decodePicture(QByteArray()));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(somePicture().save(&buffer, "PNG"));
    }
    for (const auto &[extra, reads] : {std::pair(qint64(0), true), std::pair(qint64(1), false)}) {
        QByteArray bytes = png;
        bytes.resize(ScreenshotTasks::maxFileBytes + extra, '\0');
        EXPECT_EQ(bool(ScreenshotTasks::decodePicture(bytes)), reads) << extra;
    }

    // One bit a pixel keeps a picture of 50 000 000 pixels small.
    const QString big = home.path() + "/big.png";
    for (const auto &[width, reads] : {std::pair(10000, true), std::pair(10001, false)}) {
        QImage picture(width, 5000, QImage::Format_Mono);
        picture.fill(0);
        ASSERT_TRUE(picture.save(big, "PNG"));
        const auto read = ScreenshotTasks::readPicture(big);
        EXPECT_EQ(bool(read), reads) << width;
        if (read) {
            EXPECT_EQ(read->image.size(), QSize(width, 5000));
        }
    }
}

} // namespace
