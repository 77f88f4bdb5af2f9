#include "voiceflow/CallPeerName.h"
#include "tasks/TaskItem.h"
#include "voiceflow/VoiceFlow.h"
#include "voiceflow/VoiceKind.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(VoiceRules, KindsAndPhases)
{
    EXPECT_EQ(voiceKindFrom(QStringLiteral("note")), VoiceKind::Note);
    EXPECT_EQ(voiceKindFrom(QStringLiteral("call")), VoiceKind::Call);
    EXPECT_EQ(voiceKindFrom(QStringLiteral("Note")), std::nullopt);
    EXPECT_EQ(voiceKindFrom(QString()), std::nullopt);
    EXPECT_NE(VoicePhase::failed(QStringLiteral("a")), VoicePhase::failed(QStringLiteral("b")));
    EXPECT_NE(VoicePhase::idle(), VoicePhase::failed(QString()));
    EXPECT_EQ(VoicePhase::failed(QStringLiteral("a")), VoicePhase::failed(QStringLiteral("a")));
}

TEST(VoiceRules, ImportantMarks)
{
    struct Case { const char *text; QList<int> positions; const char *out; };
    const Case cases[] = {
        {"раз два. три четыре", {1}, "раз два. Это важно, срочно. три четыре"},
        {"Первое. второе третье.", {0, 1}, "Первое. Это важно, срочно. Это важно, срочно. второе третье."},
        {"раз два три", {2, 7}, "раз два три Это важно, срочно. Это важно, срочно."},
        {"раз два", {}, "раз два"},
        {"", {3}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoiceFlow::insertImportantMarks(QString::fromUtf8(c.text), c.positions, false), QString::fromUtf8(c.out)) << c.text;
    EXPECT_EQ(VoiceFlow::insertImportantMarks(QStringLiteral("one. two"), {1}, true), QStringLiteral("one. This is important, urgent. two"));
}

TEST(VoiceRules, MarkPositionsCountTranscriptWordsBeforeTheMark)
{
    const QList<speech::Word> words{{" a", 0, 1, {}}, {" b", 1, 2, {}}, {" c", 5, 6, {}}};
    EXPECT_EQ(VoiceFlow::markPositions(words, {0.5, 1.0, 4.0, 9.0}), (QList<int>{1, 1, 2, 3}));
    // A server text has no times: words spread evenly over the recording.
    EXPECT_EQ(VoiceFlow::markPositions(40, 20.0, {5.0, 20.0, 30.0}), (QList<int>{10, 40, 40}));
}

TEST(VoiceRules, RussianCounts)
{
    const std::pair<int, const char *> words[] = {{1, "слово"}, {2, "слова"}, {5, "слов"}, {11, "слов"}, {12, "слов"},
                                                  {14, "слов"}, {21, "слово"}, {22, "слова"}, {23, "слова"}, {111, "слов"}};
    for (const auto &[n, form] : words)
        EXPECT_EQ(VoiceFlow::wordForm(n, false), QString::fromUtf8(form)) << n;
    EXPECT_EQ(VoiceFlow::wordForm(1, true), QStringLiteral("слово"));
    EXPECT_EQ(VoiceFlow::wordForm(21, true), QStringLiteral("слов"));
    const std::pair<int, const char *> voices[] = {{1, "1 голос"}, {2, "2 голоса"}, {5, "5 голосов"}, {11, "11 голосов"},
                                                   {21, "21 голос"}, {22, "22 голоса"}, {111, "111 голосов"}};
    for (const auto &[n, text] : voices)
        EXPECT_EQ(VoiceFlow::voicesText(n), QString::fromUtf8(text)) << n;
}

TEST(VoiceRules, FinishedTexts)
{
    const auto withTasks = [](int tasks, int stages) {
        Meeting out;
        for (int s = 0; s < stages; ++s) {
            PlanStage stage;
            for (int t = 0; t < (s == 0 ? tasks : 0); ++t)
                stage.tasks.append(PlanTask{});
            out.stages.append(stage);
        }
        return out;
    };
    EXPECT_EQ(VoiceFlow::meetingFinishedText(withTasks(1, 1), false), QStringLiteral("План готов · 1 задача в 1 этапе"));
    EXPECT_EQ(VoiceFlow::meetingFinishedText(withTasks(5, 2), false), QStringLiteral("План готов · 5 задач в 2 этапах"));
    EXPECT_EQ(VoiceFlow::meetingFinishedText(withTasks(0, 11), false), QStringLiteral("План готов · 0 задач в 11 этапах"));
    EXPECT_EQ(VoiceFlow::meetingFinishedText(withTasks(2, 21), false), QStringLiteral("План готов · 2 задачи в 21 этапе"));
    EXPECT_EQ(VoiceFlow::meetingFinishedText(withTasks(2, 1), true), QStringLiteral("Сводка звонка · 2 задачи"));
    EXPECT_EQ(VoiceFlow::noteFinishedText(0), QStringLiteral("Заметка разобрана"));
    EXPECT_EQ(VoiceFlow::noteFinishedText(3), QStringLiteral("3 задачи по дням"));
}

TEST(VoiceRules, TidyTaskShortensLongTitles)
{
    TaskItem twelve;
    twelve.title = QStringLiteral("a b c d e f g h i j k l");
    EXPECT_EQ(VoiceFlow::tidyTask(twelve).title, twelve.title);
    TaskItem thirteen;
    thirteen.title = QStringLiteral("a b c d e f g h i j k l m");
    thirteen.note = QStringLiteral("заметка");
    const TaskItem tidied = VoiceFlow::tidyTask(thirteen);
    EXPECT_EQ(tidied.title, QStringLiteral("a b c d e f g h i j…"));
    EXPECT_EQ(tidied.note, QStringLiteral("заметка\na b c d e f g h i j k l m"));
}

TEST(VoiceRules, SegmentWordsAndTheLiveMinimum)
{
    const auto words = VoiceFlow::segmentWords(LiveSegment{10, 10.3, QStringLiteral("раз  два три")});
    ASSERT_EQ(words.size(), 3);
    // At least 0.3 s a word: 0.9 s over three words.
    EXPECT_EQ(words[0].text, QStringLiteral(" раз"));
    EXPECT_DOUBLE_EQ(words[1].start, 10.3);
    EXPECT_DOUBLE_EQ(words[2].end, 10.9);
    EXPECT_EQ(VoiceFlow::liveMinimum(10), 8);
    EXPECT_EQ(VoiceFlow::liveMinimum(30), 15);
    EXPECT_EQ(VoiceFlow::liveMinimum(60), 30);
    EXPECT_EQ(VoiceFlow::defaultSpeaker(0), (Speaker{0, QStringLiteral("Я"), 0}));
    EXPECT_EQ(VoiceFlow::defaultSpeaker(2), (Speaker{2, QStringLiteral("Голос 3"), 2}));
}

TEST(VoiceRules, CallPeerNameFromTheFileName)
{
    struct Case { const char *file; std::optional<QString> name; };
    const Case cases[] = {
        {"/in/Запись звонка Отдел продаж 2024-05-01 10.30.m4a", QStringLiteral("Отдел продаж")},
        {"/in/Call with Support_2.m4a", QStringLiteral("Support")},
        {"/in/Call recording with Support.wav", QStringLiteral("Support")}, // both "Call recording" and " with" go
        {"/in/123.m4a", std::nullopt},
        {"/in/Я.m4a", std::nullopt},
        {"/in/Звонок Ан.mp3", QStringLiteral("Ан")},
        {"/in/Звонок ٣Анна.mp3", QStringLiteral("Анна")},
        {"/in/Звонок ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmno.m4a", std::nullopt}, // 41
        {"/in/Звонок ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn.m4a", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")}, // 40
        {"/in/Петров.в.2.m4a", QStringLiteral("Петров в")},
        {"/in/Phone call Ольга 12:30.mp3", QStringLiteral("Ольга")},
        {"/in/Recorded call from Bob.m4a", QStringLiteral("Bob")}, // "Recorded call", then " from"
        {"/in/Звонок 2024-05-01.m4a", std::nullopt},                // nothing but a date
        {"/in/Call to-_-:.Иван Петров.m4a", QStringLiteral("Иван Петров")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(callPeerName(QString::fromUtf8(c.file)), c.name) << c.file;
}

// The few form runs from 2 to 4, in the twenties and past a hundred too.
TEST(VoiceRules, WordFormsAtTheEdgesOfTheFewForm)
{
    const std::pair<int, const char *> words[] = {{4, "слова"}, {24, "слова"}, {25, "слов"}, {104, "слова"}, {114, "слов"}};
    for (const auto &[n, form] : words)
        EXPECT_EQ(VoiceFlow::wordForm(n, false), QString::fromUtf8(form)) << n;
}
