// The call's one-line status and its running duration.
#include "calls/views/CallStatusText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using K = CallPhase::Kind;

TEST(CallStatusText, DurationText)
{
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "00:00"},    {59.9, "00:59"},     {65, "01:05"},      {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"}, {-3, "00:00"},      {36000, "10:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(callDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(CallStatusText, ByPhase)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    const auto started = std::optional<QDateTime>(now.addSecs(-5));
    const struct {
        CallPhase phase;
        bool video;
        bool reconnecting;
        std::optional<QDateTime> startedAt;
        bool compact;
        const char *text;
    } cases[] = {
        {{K::Idle, {}}, false, false, {}, false, ""},
        {{K::Outgoing, {}}, false, false, {}, false, "Вызов…"},
        {{K::Outgoing, {}}, false, false, {}, true, "Вызов…"},
        {{K::Incoming, {}}, false, false, {}, false, "Входящий звонок"},
        {{K::Incoming, {}}, true, false, {}, false, "Входящий видеозвонок"},
        {{K::Connecting, {}}, false, false, {}, false, "Соединение…"},
        {{K::Active, {}}, false, false, started, false, "00:05"},
        {{K::Active, {}}, false, false, started, true, "00:05"},
        // The screen says a peer is reconnecting; the pill keeps counting.
        {{K::Active, {}}, false, true, started, false, "Переподключение…"},
        {{K::Active, {}}, false, true, started, true, "00:05"},
        {{K::Active, {}}, false, false, {}, false, ""},
        {CallPhase::ended(QStringLiteral("Звонок завершён")), false, false, started, false, "Звонок завершён"},
        {CallPhase::ended(QStringLiteral("Нет ответа")), false, false, {}, true, "Нет ответа"},
    };
    int row = 0;
    for (const auto &c : cases) {
        CallStatusFacts facts{c.phase, c.video, c.reconnecting, c.startedAt};
        EXPECT_EQ(callStatusText(facts, c.compact, now), QString::fromUtf8(c.text)) << "row " << row;
        ++row;
    }
}

} // namespace
} // namespace dunmar::calls
