#include "assistant/VoiceCommand.h"

#include "support/PhraseMutation.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

// Typed and dictated requests changed at random: the rules never fail, every
// command they give survives its JSON form, and its dates are real ones.
TEST(RulesRandom, MutatedRequestsGiveSoundCommands)
{
    const QDateTime now(QDate(2026, 3, 29), QTime(1, 30), QTimeZone("Europe/Berlin"));
    const QStringList valid = {
        QString::fromUtf8("напомни завтра в 10 позвонить маме"),
        QString::fromUtf8("встреча с Иваном завтра в 10 и послезавтра в 12"),
        QString::fromUtf8("назначь встречу с Анной и Петром в пятницу на полчаса про бюджет"),
        QString::fromUtf8("отмени встречу с Олегом 31-го"),
        QString::fromUtf8("что у меня на следующей неделе?"),
        QString::fromUtf8("напомни за 15 минут до встречи с Анной"),
        QString::fromUtf8("meeting with Anna tomorrow at 3pm for 1.5 hours about hiring"),
        QString::fromUtf8("remind me 2 hours before the call with John"),
        QString::fromUtf8("add card fix login to the board Website"),
        QString::fromUtf8("задача сдать отчёт 29 февраля"),
    };
    QStringList words;
    for (const QString &v : valid)
        words << v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int i = 0; i < 400; ++i) {
        QString text = valid[i % valid.size()];
        for (int r = 0; r <= mutator.below(3); ++r)
            text = test::mutatePhrase(mutator, text, words);
        const auto commands = VoiceCommand::parse(text, {QString::fromUtf8("Олег Петров")}, now);
        for (const auto &c : commands) {
            EXPECT_EQ(VoiceCommand::fromJson(c.toJson()), c) << text.toStdString();
            if (c.kind == VoiceCommand::Case::Meeting)
                EXPECT_TRUE(c.start.isValid()) << text.toStdString();
            if (c.kind == VoiceCommand::Case::Agenda)
                EXPECT_TRUE(c.from.isValid() && c.to.isValid() && c.from < c.to) << text.toStdString();
            if (c.day)
                EXPECT_TRUE(c.day->isValid()) << text.toStdString();
        }
        reach.count(!commands.isEmpty() && commands.first().kind != VoiceCommand::Case::Ask);
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}
