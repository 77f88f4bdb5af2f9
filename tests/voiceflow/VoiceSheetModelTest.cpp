#include "VoiceFlowFixture.h"

#include "app/kit/Navigation.h"
#include "voiceflow/VoiceSheetModel.h"
#include "tasks/WorkSchedule.h"

using namespace dunmar;
using namespace dunmar::test;

TEST(VoiceSheetRules, AddLabelsAndFillerWords)
{
    const std::pair<int, const char *> labels[] = {{0, "Готово"}, {1, "Добавить 1 задачу"}, {2, "Добавить 2 задачи"},
                                                   {5, "Добавить 5 задач"}, {11, "Добавить 11 задач"}, {14, "Добавить 14 задач"},
                                                   {21, "Добавить 21 задачу"}, {22, "Добавить 22 задачи"}, {111, "Добавить 111 задач"}};
    for (const auto &[n, text] : labels)
        EXPECT_EQ(VoiceSheetModel::addLabelFor(n, false), QString::fromUtf8(text)) << n;
    const std::pair<int, const char *> fillers[] = {{1, "слово-паразит"}, {3, "слова-паразита"}, {5, "слов-паразитов"},
                                                    {12, "слов-паразитов"}, {21, "слово-паразит"}};
    for (const auto &[n, text] : fillers)
        EXPECT_EQ(VoiceSheetModel::fillerWord(n, false), QString::fromUtf8(text)) << n;
    EXPECT_EQ(VoiceSheetModel::subtitleFor(205, false), QStringLiteral("3:25 записи · расшифровка на этом компьютере"));
    EXPECT_EQ(VoiceSheetModel::subtitleFor(3725, true), QStringLiteral("1:02:05 записи · расшифровка на своём сервере"));
}

class VoiceSheetTest : public VoiceFlowTest
{
protected:
    Navigation nav;
    VoiceSheetModel sheet;
    void SetUp() override
    {
        VoiceFlowTest::SetUp();
        sheet.setFlowObject(&flow);
        sheet.setNavObject(&nav);
    }
};

TEST_F(VoiceSheetTest, TheRecordingPane)
{
    EXPECT_EQ(sheet.pane(), QString());
    liveOn = false;
    run(flow.start(VoiceKind::Meeting));
    EXPECT_EQ(sheet.pane(), QStringLiteral("recording"));
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Совещание → план"));
    // No live recognition: no word counter that would stay at 0.
    EXPECT_EQ(sheet.counters(), QStringList{QStringLiteral("Отметки 0")});
    flow.togglePause();
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Пауза"));
    flow.cancel();

    liveOn = true;
    run(flow.start(VoiceKind::Note));
    live->say({QStringLiteral("раз"), QStringLiteral("два")});
    flow.mark();
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Заметка → задачи"));
    EXPECT_EQ(sheet.counters(), (QStringList{QStringLiteral("Слов 2"), QStringLiteral("Отметки 1")}));
    clock->advance(65000);
    EXPECT_EQ(sheet.clockText(), QStringLiteral("1:05"));
}

TEST_F(VoiceSheetTest, StoppingTheAnalysisOfANote)
{
    const auto never = std::make_shared<Pending<bool>>();
    flow.hooks.refreshCloud = [never]() -> QCoro::Task<> { co_await *never; };
    run(flow.start(VoiceKind::Note));
    live->say(QStringLiteral("позвонить Ивану завтра").split(u' '));
    const QString file = *flow.recordingURL();
    run(flow.stop());
    ASSERT_EQ(sheet.pane(), QStringLiteral("processing"));
    EXPECT_EQ(sheet.processingTitle(), QStringLiteral("Разбираю заметку"));
    EXPECT_EQ(sheet.stopLabel(), QStringLiteral("Остановить и удалить заметку"));
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    sheet.stopAnalysis();
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::None);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Разбор остановлен"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(VoiceSheetTest, AcceptingTheNoteAddsItsTasks)
{
    run(flow.start(VoiceKind::Note));
    live->say(QStringLiteral("позвонить Ивану завтра. купить хлеб завтра. написать отчёт завтра.").split(u' '));
    run(flow.stop());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("noteResult"));
    const int n = int(flow.noteResult()->tasks.size());
    ASSERT_GT(n, 0);
    EXPECT_EQ(sheet.addLabel(), VoiceSheetModel::addLabelFor(n, false));
    EXPECT_EQ(sheet.taskCaption(), QStringLiteral("Задачи · %1 · по дням").arg(n));
    EXPECT_FALSE(sheet.taskGroups().isEmpty());
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    sheet.accept();
    EXPECT_EQ(tasks.tasks().size(), n);
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::None);
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Добавлено · %1 %2 · в Напоминаниях").arg(n).arg(pluralTasks(n)));
}
