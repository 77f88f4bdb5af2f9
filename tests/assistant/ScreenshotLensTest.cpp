#include "../meetings/ScriptedModel.h"

#include "assistant/ScreenshotLens.h"
#include "meetings/NoteDigest.h"
#include "meetings/Prompts.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString sentThrough(bool english, const QString &system, qint64 tokens = 300, float temperature = 0)
{
    ScopedVirtualClock clock;
    test::ScriptedModel base;
    base.then(QStringLiteral("ответ"));
    ScreenshotLens lens(base, [english] { return english; });
    const auto answer = test::runOnClock(clock.clock, lens.complete(system, QStringLiteral("текст"), tokens, temperature));
    EXPECT_EQ(answer, QStringLiteral("ответ"));
    EXPECT_EQ(base.calls.size(), 1);
    if (base.calls.isEmpty())
        return {};
    EXPECT_EQ(base.calls[0].user, QStringLiteral("текст"));
    EXPECT_EQ(base.calls[0].maxTokens, tokens);
    EXPECT_EQ(base.calls[0].temperature, temperature);
    return base.calls[0].system;
}

} // namespace

TEST(ScreenshotLens, InstructionsOfBothLanguagesHaveTheirLengths)
{
    // Picture text, one line break, names rule.
    EXPECT_EQ(ScreenshotLens::pictureInstructions(true).size(), 885 + 1 + 414);
    EXPECT_EQ(ScreenshotLens::pictureInstructions(false).size(), 839 + 1 + 723);
    EXPECT_TRUE(ScreenshotLens::pictureInstructions(false).endsWith(ScreenshotLens::namesRule(false)));
    EXPECT_TRUE(ScreenshotLens::pictureInstructions(true).startsWith(QStringLiteral("Important: this is not speech.")));
    EXPECT_EQ(ScreenshotLens::pictureInstructions(true)[885], QLatin1Char('\n'));
}

TEST(ScreenshotLens, EachDigestPromptGetsWhatItNeeds)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const QString day = promptDateLine(QDateTime(QDate(2027, 3, 1), QTime(8, 0)), english);
        const QString piece = dictationPrompt(day, english);
        EXPECT_EQ(sentThrough(english, piece, 1600, 0.2f),
                  piece + QStringLiteral("\n\n") + ScreenshotLens::pictureInstructions(english));
        const QString merge = noteMergePrompt(english);
        EXPECT_EQ(sentThrough(english, merge), merge + QStringLiteral("\n\n") + ScreenshotLens::namesRule(english));
        EXPECT_EQ(sentThrough(english, taskDuplicatePrompt(english)), taskDuplicatePrompt(english));

        // Near misses pass unchanged: a merge prompt one character off, the other language's prompts.
        EXPECT_EQ(sentThrough(english, merge + QLatin1Char(' ')), merge + QLatin1Char(' '));
        EXPECT_EQ(sentThrough(english, noteMergePrompt(!english)), noteMergePrompt(!english));
        const QString otherPiece = dictationPrompt(day, !english);
        EXPECT_EQ(sentThrough(english, otherPiece), otherPiece);
    }
}

TEST(ScreenshotLens, TheDigestRunThroughTheLensSendsThePictureInstructions)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
    test::ScriptedModel base;
    base.then(QStringLiteral(R"({"summary": "Переписка о счёте.", "tasks": [{"title": "Отправить счёт", "lines": [1]}]})"));
    ScreenshotLens lens(base, [] { return false; });
    const auto result = test::runOnClock(clock.clock, NoteDigest::digest({QStringLiteral("Пришли счёт до пятницы"),
                                                                          QStringLiteral("10:42")},
                                                                         lens, QStringLiteral("Скриншот")));
    ASSERT_TRUE(result);
    ASSERT_FALSE(base.calls.isEmpty());
    EXPECT_TRUE(base.calls[0].system.endsWith(ScreenshotLens::pictureInstructions(false)));
    EXPECT_EQ(base.calls[0].maxTokens, 1600);
}
