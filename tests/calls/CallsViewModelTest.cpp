// What the call history page shows of a history, worked out by hand for
// Thursday 18 March 2027, 12:00 in Moscow.
#include "CallsHistoryFixture.h"

#include <QSignalSpy>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;
using Filter = CallsViewModel::Filter;

TEST_F(CallsHistoryTest, SectionsOfTheDayFixtureByFilter)
{
    addDayFixture();
    EXPECT_EQ(sectionTitles(), (QStringList{"Сегодня (4)", "Вчера (2)", "пятница, 12 марта (1)",
                                            "четверг, 11 марта (1)", "четверг, 4 марта (1)", "30 декабря 2026 (1)"}));
    EXPECT_EQ(model->filteredCount(), 10);
    EXPECT_EQ(model->sections()->count(), 6);
    EXPECT_EQ(model->rows()->count(), 10);

    // Today's four rows come first; only the day's last has no separator.
    KeyedListModel *rows = model->rows();
    EXPECT_EQ(rows->get(0).value("id").toString(), idText(borisID));
    EXPECT_EQ(rows->get(0).value("section").toString(), "2027-03-18");
    EXPECT_FALSE(rows->get(0).value("isLast").toBool());
    EXPECT_TRUE(rows->get(3).value("isLast").toBool());
    EXPECT_EQ(rows->get(4).value("section").toString(), "2027-03-17");
    EXPECT_EQ(model->sections()->get(0).value("title").toString(), "Сегодня");

    model->setFilter(int(Filter::Missed));
    EXPECT_EQ(sectionTitles(), (QStringList{"Сегодня (3)", "четверг, 11 марта (1)"}))
        << "not the outgoing call nobody answered";
    EXPECT_EQ(model->sections()->count(), 2);
    EXPECT_EQ(model->emptyFilterText(), "Пропущенных звонков нет");
    // Without the video call, Борис's call at 8:10 ends today's card.
    const QString borisAtTen = rows->get(2).value("id").toString();
    EXPECT_TRUE(rows->get(2).value("isLast").toBool());

    model->setFilter(int(Filter::Analysed));
    EXPECT_EQ(sectionTitles(), (QStringList{"Вчера (1)"}));
    EXPECT_EQ(model->filtered().first().name, "Продажи");
    EXPECT_EQ(model->emptyFilterText(), "Разборов пока нет — включите запись во время звонка, и после него Дунмар "
                                        "соберёт выжимку и задачи");

    model->setFilter(int(Filter::All));
    EXPECT_EQ(rows->get(2).value("id").toString(), borisAtTen);
    EXPECT_FALSE(rows->get(2).value("isLast").toBool());
    EXPECT_TRUE(rows->get(3).value("isLast").toBool());
}

TEST_F(CallsHistoryTest, AnalysedFilterWithoutAnalysesKeepsNothing)
{
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 8), Outcome::Answered, false, 30));
    Entry lost = historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 18, 9), Outcome::Answered, false, 30);
    lost.recorded = true; // its meeting is not in the store
    log->add(lost);
    model->setFilter(int(Filter::Analysed));
    EXPECT_EQ(model->filteredCount(), 0);
    EXPECT_EQ(model->sections()->count(), 0);
    EXPECT_TRUE(model->hasHistory());
}

TEST(CallsDayTitle, TodayYesterdayThisYearAndAnother)
{
    const QDate today(2027, 3, 18);
    const struct {
        QDate day;
        const char *title;
    } cases[] = {
        {today, "Сегодня"},
        {QDate(2027, 3, 17), "Вчера"},
        {QDate(2027, 3, 16), "вторник, 16 марта"},
        {QDate(2027, 1, 1), "пятница, 1 января"},
        {QDate(2026, 12, 31), "31 декабря 2026"},
        {QDate(2025, 5, 9), "9 мая 2025"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallsViewModel::dayTitle(c.day, today), QString::fromUtf8(c.title)) << c.day.toString().toStdString();
    // On 1 January, yesterday is still "Вчера" though another year.
    EXPECT_EQ(CallsViewModel::dayTitle(QDate(2026, 12, 31), QDate(2027, 1, 1)), "Вчера");
}

TEST_F(CallsHistoryTest, RowsOfTheDayFixture)
{
    addDayFixture();
    const struct {
        QUuid id;
        const char *outcome, *arrow, *arrowColor, *nameColor, *duration, *time;
        bool medium, video, groupAvatar, chip;
    } cases[] = {
        {borisID, "Пропущенный", "arrow.down.left", "danger", "alert", "", "9:05", true, false, false, false},
        {videoID, "Исходящий", "arrow.up.right", "success", "ink", "1:05", "7:00", false, true, false, false},
        {unansweredID, "Без ответа", "arrow.up.right", "muted", "ink", "", "18:00", false, false, false, false},
        {groupID, "Входящий", "arrow.down.left", "success", "ink", "1:00:00", "17:00", false, false, true, true},
        {declinedID, "Отклонён", "arrow.down.left", "muted", "ink", "", "10:00", false, false, false, false},
    };
    for (const auto &c : cases) {
        const QVariantMap row = rowFor(c.id);
        SCOPED_TRACE(c.outcome);
        EXPECT_EQ(row.value("outcomeText").toString(), QString::fromUtf8(c.outcome));
        EXPECT_EQ(row.value("arrowSymbol").toString(), c.arrow);
        EXPECT_EQ(row.value("arrowColor").toString(), c.arrowColor);
        EXPECT_EQ(row.value("nameColor").toString(), c.nameColor);
        EXPECT_EQ(row.value("nameMedium").toBool(), c.medium);
        EXPECT_EQ(row.value("outcomeColor").toString(), c.medium ? "alert" : "muted");
        EXPECT_DOUBLE_EQ(row.value("outcomeOpacity").toDouble(), c.medium ? 0.85 : 1.0);
        EXPECT_EQ(row.value("durationText").toString(), c.duration);
        EXPECT_EQ(row.value("time").toString(), c.time);
        EXPECT_EQ(row.value("video").toBool(), c.video);
        EXPECT_EQ(row.value("groupAvatar").toBool(), c.groupAvatar);
        EXPECT_EQ(row.value("hasChip").toBool(), c.chip);
    }
    const QVariantMap group = rowFor(groupID);
    EXPECT_EQ(group.value("badgeAccount").toString(), "") << "a group shows no status badge";
    EXPECT_EQ(group.value("chipTitle").toString(), "Разбор");
    EXPECT_EQ(group.value("chipSymbol").toString(), "doc.text");
    EXPECT_EQ(group.value("chipColor").toString(), "chipTextStrong");
    EXPECT_EQ(group.value("chipFill").toString(), "chipFill");
    EXPECT_EQ(rowFor(borisID).value("badgeAccount").toString(), "acc-boris");
    EXPECT_EQ(rowFor(borisID).value("hint").toString(), "Перезвонить, написать или открыть разбор");
}

TEST(CallsOutcomeText, EveryOutcomeAndDirection)
{
    const struct {
        Outcome outcome;
        bool outgoing, connected;
        std::optional<QString> reason;
        const char *text;
    } cases[] = {
        {Outcome::Answered, true, true, std::nullopt, "Исходящий"},
        {Outcome::Answered, false, true, std::nullopt, "Входящий"},
        {Outcome::Answered, false, false, QStringLiteral("Принят на другом устройстве"), "Принят на другом устройстве"},
        {Outcome::Answered, true, true, QStringLiteral("Связь потеряна"), "Исходящий"},
        {Outcome::Answered, true, false, std::nullopt, "Исходящий"},
        {Outcome::Missed, true, false, std::nullopt, "Без ответа"},
        {Outcome::Missed, false, false, std::nullopt, "Пропущенный"},
        {Outcome::Declined, true, false, std::nullopt, "Отклонён"},
        {Outcome::Declined, false, false, std::nullopt, "Отклонён"},
        {Outcome::Busy, true, false, std::nullopt, "Занято"},
        {Outcome::Failed, false, false, QStringLiteral("Нет сети"), "Не соединилось"},
    };
    for (const auto &c : cases) {
        Entry e;
        e.outcome = c.outcome;
        e.outgoing = c.outgoing;
        e.reason = c.reason;
        if (c.connected)
            e.connectedAt = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(CallsViewModel::outcomeText(e), QString::fromUtf8(c.text));
    }
}

TEST_F(CallsHistoryTest, ArrowColoursAndShortCalls)
{
    Entry failed = historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 9), Outcome::Failed, true, 0.6);
    Entry busy = historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 18, 8), Outcome::Busy, true);
    Entry noPeers = historyEntry("Кто-то", {}, moscowAt(3, 18, 7), Outcome::Answered, false, 59.4);
    for (const Entry &e : {failed, busy, noPeers})
        log->add(e);
    EXPECT_EQ(rowFor(failed.id).value("arrowColor").toString(), "danger");
    EXPECT_EQ(rowFor(failed.id).value("durationText").toString(), "") << "0.6 s shows no duration";
    EXPECT_EQ(rowFor(busy.id).value("arrowColor").toString(), "muted");
    EXPECT_TRUE(rowFor(noPeers.id).value("groupAvatar").toBool()) << "no peers: the group disc";
    EXPECT_EQ(rowFor(noPeers.id).value("badgeAccount").toString(), "");
    EXPECT_EQ(rowFor(noPeers.id).value("durationText").toString(), "59 с");
}

// A call under a minute says its seconds, in its row and in the week's talk.
TEST_F(CallsHistoryTest, AShortCallInSeconds)
{
    const Entry call = historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 9), Outcome::Answered, true, 32);
    log->add(call);
    EXPECT_EQ(rowFor(call.id).value("durationText").toString(), "32 с");
    const QVariantMap talk = model->weekCard().value("tiles").toList().value(1).toMap();
    EXPECT_EQ(talk.value("value").toString() + ' ' + talk.value("label").toString(), "32 с в разговоре");
}

// A name from others cannot reorder the row: its bidi controls go, and one that reads
// right to left stands in an isolate of its own.
TEST_F(CallsHistoryTest, NamesFromOthersAreCleanedAndIsolated)
{
    const struct {
        const char *name, *shown;
    } cases[] = {
        {"Бо\u202Eрис", "Борис"},
        {"\u2067Вера\u2069", "Вера"},
        {"דוד", "\u2068דוד\u2069"},
    };
    int minute = 0;
    for (const auto &c : cases) {
        const Entry call = historyEntry(QString::fromUtf8(c.name), {"acc-" + QString::number(minute)},
                                        moscowAt(3, 18, 9, minute++), Outcome::Answered, true, 32);
        log->add(call);
        EXPECT_EQ(rowFor(call.id).value("name").toString(), QString::fromUtf8(c.shown)) << c.name;
    }
}

TEST_F(CallsHistoryTest, AnalysisChipFollowsTheMeetingsStatus)
{
    Meeting m;
    m.title = QStringLiteral("Вера");
    m.createdAt = moscowAt(3, 18, 9, 2);
    m.source = QStringLiteral("call");
    m.contact = QStringLiteral("Вера");
    m.status = Meeting::Status::Processing;
    meetings->put(m);
    // Recorded but not linked: found by its window around the talk.
    Entry e = historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 9), Outcome::Answered, false, 60);
    e.recorded = true;
    log->add(e);
    const struct {
        Meeting::Status status;
        const char *title, *symbol, *color, *fill;
    } cases[] = {
        {Meeting::Status::Processing, "Разбираю", "waveform", "muted", "track"},
        {Meeting::Status::Ready, "Разбор", "doc.text", "chipTextStrong", "chipFill"},
        {Meeting::Status::Recorded, "Запись", "waveform", "muted", "track"},
        {Meeting::Status::Failed, "Запись", "waveform", "muted", "track"},
    };
    for (const auto &c : cases) {
        meetings->update(m.id, [&](Meeting &changed) { changed.status = c.status; });
        const QVariantMap row = rowFor(e.id);
        EXPECT_TRUE(row.value("hasChip").toBool());
        EXPECT_EQ(row.value("chipTitle").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(row.value("chipSymbol").toString(), c.symbol);
        EXPECT_EQ(row.value("chipColor").toString(), c.color);
        EXPECT_EQ(row.value("chipFill").toString(), c.fill);
    }
    EXPECT_EQ(model->meetingFor(idText(e.id)), idText(m.id));
    // The meeting gone: no chip, no longer analysed.
    meetings->remove(m.id);
    EXPECT_FALSE(rowFor(e.id).value("hasChip").toBool());
    EXPECT_EQ(model->meetingFor(idText(e.id)), "");
}

TEST_F(CallsHistoryTest, TodayCardOfTheDayFixture)
{
    addDayFixture();
    const QVariantMap card = model->todayCard();
    EXPECT_EQ(card.value("missed").toInt(), 3);
    EXPECT_EQ(card.value("line1").toString(), "Пропущено сегодня: 3");
    EXPECT_EQ(card.value("line2").toString(), "Последний — Борис, 9:05");
    EXPECT_EQ(card.value("badgeSymbol").toString(), "phone.arrow.down.left.fill");
    EXPECT_EQ(card.value("badgeColor").toString(), "alert");
    EXPECT_EQ(card.value("badgeFill").toString(), "danger");
    EXPECT_DOUBLE_EQ(card.value("badgeFillOpacity").toDouble(), 0.16);
    EXPECT_TRUE(card.value("callBackVisible").toBool());
    EXPECT_TRUE(card.value("callBackEnabled").toBool());
    EXPECT_DOUBLE_EQ(card.value("callBackOpacity").toDouble(), 1.0);
    EXPECT_EQ(card.value("lastMissedID").toString(), idText(borisID));

    // A call rings: the call back stays, disabled at half opacity.
    engine.m->setPhase({K::Incoming, {}});
    EXPECT_FALSE(model->todayCard().value("callBackEnabled").toBool());
    EXPECT_DOUBLE_EQ(model->todayCard().value("callBackOpacity").toDouble(), 0.5);
    engine.m->setPhase(CallPhase::ended(QStringLiteral("Звонок завершён")));
    EXPECT_FALSE(model->todayCard().value("callBackEnabled").toBool()) << "ended is not idle";

    // Removing the 9:05 call: Вера at 8:40 is the last one.
    engine.m->setPhase({K::Idle, {}});
    model->removeEntry(idText(borisID));
    EXPECT_EQ(model->todayCard().value("line1").toString(), "Пропущено сегодня: 2");
    EXPECT_EQ(model->todayCard().value("line2").toString(), "Последний — Вера, 8:40");
}

TEST_F(CallsHistoryTest, TodayCardWithoutMissedCallsOrWithoutARoom)
{
    // None missed at all.
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 9), Outcome::Answered, false, 30));
    auto none = model->todayCard();
    EXPECT_EQ(none.value("line1").toString(), "Сегодня пропущенных нет");
    EXPECT_EQ(none.value("line2").toString(), "Все звонки за день — на связи");
    EXPECT_EQ(none.value("badgeSymbol").toString(), "checkmark");
    EXPECT_EQ(none.value("badgeColor").toString(), "success");
    EXPECT_EQ(none.value("badgeFill").toString(), "success");
    EXPECT_DOUBLE_EQ(none.value("badgeFillOpacity").toDouble(), 0.14);
    EXPECT_FALSE(none.value("callBackVisible").toBool());

    // Only yesterday's missed call: today reads clear, the week counts it.
    log->add(historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 17, 23, 59), Outcome::Missed));
    EXPECT_EQ(model->todayCard().value("line1").toString(), "Сегодня пропущенных нет");
    EXPECT_EQ(model->todayCard().value("line2").toString(), "Все звонки за день — на связи");
    const QVariantList tiles = model->weekCard().value("tiles").toList();
    EXPECT_EQ(tiles[2].toMap().value("value").toString(), "1");
    EXPECT_EQ(tiles[2].toMap().value("color").toString(), "alert");

    // Missed today without a room while the own account is absent: no call back.
    model->setOwnAccount(std::nullopt);
    log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 0, 0), Outcome::Missed));
    EXPECT_EQ(model->todayCard().value("line2").toString(), "Последний — Борис, 0:00");
    EXPECT_FALSE(model->todayCard().value("callBackVisible").toBool());
    model->setOwnAccount(QStringLiteral("acc-me"));
    EXPECT_TRUE(model->todayCard().value("callBackVisible").toBool());
}

// The count tile's word agrees with its number.
TEST_F(CallsHistoryTest, WeekCardCountsCallsInTheirForm)
{
    const auto countTile = [&] { return model->weekCard().value("tiles").toList().value(0).toMap().value("label").toString(); };
    EXPECT_EQ(countTile(), "звонков");
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 8), Outcome::Answered, false, 30));
    EXPECT_EQ(countTile(), "звонок");
    log->add(historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 18, 9), Outcome::Answered, false, 30));
    log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 10), Outcome::Missed));
    EXPECT_EQ(countTile(), "звонка");
}

TEST_F(CallsHistoryTest, WeekCardOfTheDayFixture)
{
    addDayFixture();
    const QVariantMap card = model->weekCard();
    EXPECT_EQ(card.value("caption").toString(), "Сводка звонков");
    EXPECT_EQ(card.value("span").toString(), "7 дней");
    QStringList tiles;
    for (const QVariant &t : card.value("tiles").toList())
        tiles << t.toMap().value("value").toString() + " " + t.toMap().value("label").toString() + " "
                     + t.toMap().value("color").toString();
    // 12 March is in the window, 11 March is not; 65 + 3600 + 0 seconds.
    EXPECT_EQ(tiles, (QStringList{"7 звонков ink", "1 ч 1 мин в разговоре ink", "3 пропущено alert",
                                  "1 разобрано ink"}));
    const QVariantList bars = card.value("bars").toList();
    ASSERT_EQ(bars.size(), 7);
    const struct {
        const char *weekday;
        double height;
        const char *fill;
        bool dot;
    } days[] = {{"Пт", 8.5, "accentDeep", false}, {"Сб", 3, "track", false},      {"Вс", 3, "track", false},
                {"Пн", 3, "track", false},         {"Вт", 3, "track", false},      {"Ср", 17, "accentDeep", false},
                {"Чт", 34, "accent", true}};
    for (int i = 0; i < 7; ++i) {
        const QVariantMap bar = bars[i].toMap();
        SCOPED_TRACE(days[i].weekday);
        EXPECT_EQ(bar.value("weekday").toString(), QString::fromUtf8(days[i].weekday));
        EXPECT_DOUBLE_EQ(bar.value("height").toDouble(), days[i].height);
        EXPECT_EQ(bar.value("fill").toString(), days[i].fill);
        EXPECT_EQ(bar.value("dot").toBool(), days[i].dot);
        EXPECT_EQ(bar.value("weekdayColor").toString(), i == 6 ? "accent" : "faint");
    }
    EXPECT_EQ(bars[6].toMap().value("accessibleName").toString(), "чт: 4");
    EXPECT_EQ(bars[0].toMap().value("accessibleName").toString(), "пт: 1");
}

TEST_F(CallsHistoryTest, BarHeightsScaleByTheBusiestDay)
{
    // Busiest day of one call: every such day 34 points.
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 9), Outcome::Answered, false, 30));
    log->add(historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 13, 9), Outcome::Missed, true));
    QVariantList bars = model->weekCard().value("bars").toList();
    EXPECT_DOUBLE_EQ(bars[6].toMap().value("height").toDouble(), 34);
    EXPECT_DOUBLE_EQ(bars[1].toMap().value("height").toDouble(), 34);
    EXPECT_FALSE(bars[1].toMap().value("dot").toBool()) << "an outgoing call nobody answered leaves no dot";
    // Ten calls on Monday: a day of one call is raised to 6 points, an empty one a 3-point track.
    for (int i = 0; i < 10; ++i)
        log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 15, 9, i), Outcome::Answered, false, 6));
    bars = model->weekCard().value("bars").toList();
    EXPECT_DOUBLE_EQ(bars[3].toMap().value("height").toDouble(), 34);
    EXPECT_DOUBLE_EQ(bars[6].toMap().value("height").toDouble(), 6);
    EXPECT_DOUBLE_EQ(bars[2].toMap().value("height").toDouble(), 3);
    EXPECT_EQ(bars[2].toMap().value("fill").toString(), "track");
    const QVariantList tiles = model->weekCard().value("tiles").toList();
    EXPECT_EQ(tiles[0].toMap().value("value").toString(), "12");
    EXPECT_EQ(tiles[1].toMap().value("value").toString(), "1 мин") << "30 + 60 seconds";
    EXPECT_EQ(tiles[2].toMap().value("value").toString(), "0");
    EXPECT_EQ(tiles[2].toMap().value("color").toString(), "ink");
}

TEST_F(CallsHistoryTest, AHistoryOlderThanAWeekReadsZero)
{
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 11, 23, 59), Outcome::Missed));
    EXPECT_TRUE(model->hasHistory());
    QStringList values;
    for (const QVariant &t : model->weekCard().value("tiles").toList())
        values << t.toMap().value("value").toString();
    EXPECT_EQ(values, (QStringList{"0", "0 с", "0", "0"}));
    for (const QVariant &b : model->weekCard().value("bars").toList()) {
        EXPECT_DOUBLE_EQ(b.toMap().value("height").toDouble(), 3);
        EXPECT_FALSE(b.toMap().value("dot").toBool());
    }
}

TEST(CallsTalkTime, MinutesText)
{
    EXPECT_EQ(CallLog::minutesText(59), "59 с");
    EXPECT_EQ(CallLog::minutesText(3665), "1 ч 1 мин");
    EXPECT_EQ(CallLog::minutesText(3725), "1 ч 2 мин");
}

TEST(CallsRoomOfEntry, RoomsAndCallBackCounts)
{
    Entry direct;
    direct.peers = {"acc-b"};
    Entry stored = direct;
    stored.room = QStringLiteral("room-7");
    Entry group;
    group.group = true;
    group.peers = {"acc-b", "acc-c"};
    Entry groupRoom = group;
    groupRoom.room = QStringLiteral("grp-1");
    Entry noPeers;
    const struct {
        const char *what;
        Entry entry;
        std::optional<QString> me;
        std::optional<QString> room;
    } cases[] = {
        {"stored room", stored, std::nullopt, QStringLiteral("room-7")},
        {"me after the peer", direct, QStringLiteral("acc-z"), QStringLiteral("dm:acc-b:acc-z")},
        {"me before the peer", direct, QStringLiteral("acc-a"), QStringLiteral("dm:acc-a:acc-b")},
        {"no own account", direct, std::nullopt, std::nullopt},
        {"the peer is me", direct, QStringLiteral("acc-b"), std::nullopt},
        {"group without room", group, QStringLiteral("acc-a"), std::nullopt},
        {"group with room", groupRoom, QStringLiteral("acc-a"), QStringLiteral("grp-1")},
        {"no peers", noPeers, QStringLiteral("acc-a"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallsViewModel::roomID(c.entry, c.me), c.room) << c.what;

    EXPECT_EQ(CallsViewModel::callBackCount(direct), 2);
    EXPECT_EQ(CallsViewModel::callBackCount(group), 3) << "2 peers";
    group.peers = {"a"};
    EXPECT_EQ(CallsViewModel::callBackCount(group), 3);
    group.peers = {"a", "b", "c"};
    EXPECT_EQ(CallsViewModel::callBackCount(group), 4);
    group.peers = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(CallsViewModel::callBackCount(group), 6) << "5 peers";
}

TEST_F(CallsHistoryTest, MenuButtonsPerPhase)
{
    addDayFixture();
    const QStringList direct{"Позвонить", "Видеозвонок", "Открыть переписку", "Карточка человека",
                             "Убрать из списка", "Отмена"};
    const QStringList directBusy{"Открыть переписку", "Карточка человека", "Убрать из списка", "Отмена"};
    const QStringList group{"Позвонить", "Видеозвонок", "Разбор звонка", "Открыть переписку", "Убрать из списка",
                            "Отмена"};
    const QStringList groupBusy{"Разбор звонка", "Открыть переписку", "Убрать из списка", "Отмена"};
    const struct {
        CallPhase phase;
        bool calls;
    } phases[] = {
        {{K::Idle, {}}, true},          {{K::Outgoing, {}}, false}, {{K::Incoming, {}}, false},
        {{K::Connecting, {}}, false},   {{K::Active, {}}, false},   {CallPhase::ended("Звонок завершён"), false},
    };
    for (const auto &p : phases) {
        engine.m->setPhase(p.phase);
        SCOPED_TRACE(int(p.phase.kind));
        EXPECT_EQ(menuActions(borisID), p.calls ? direct : directBusy);
        EXPECT_EQ(menuActions(groupID), p.calls ? group : groupBusy);
        EXPECT_EQ(model->callsEnabled(), p.calls);
    }
    engine.m->setPhase({K::Idle, {}});
    // Roles and actions, in order.
    QStringList roles;
    for (const QVariant &b : model->menuButtons(idText(borisID)))
        roles << b.toMap().value("action").toString() + ":" + b.toMap().value("role").toString();
    EXPECT_EQ(roles, (QStringList{"call:plain", "video:plain", "chat:plain", "person:plain", "remove:destructive",
                                  "cancel:cancel"}));
    EXPECT_EQ(model->menuTitle(idText(borisID)), "Борис");
    EXPECT_EQ(model->personAccount(idText(borisID)), "acc-boris");
    EXPECT_EQ(model->personAccount(idText(groupID)), "");
    EXPECT_EQ(model->roomFor(idText(groupID)), "grp-sales");
    EXPECT_EQ(model->meetingFor(idText(groupID)), idText(salesMeeting));

    // A one-to-one entry without a room and no own account.
    model->setOwnAccount(std::nullopt);
    const auto vera = log->entries().at(1);
    ASSERT_EQ(vera.name, "Вера");
    EXPECT_EQ(menuActions(vera.id), (QStringList{"Карточка человека", "Убрать из списка", "Отмена"}));
    EXPECT_TRUE(model->menuButtons("not-an-entry").isEmpty());
}

TEST_F(CallsHistoryTest, CallBackStartsTheEnginesCall)
{
    addDayFixture();
    QSignalSpy requested(model.get(), &CallsViewModel::callRequested);
    engine.replies["callStart"] = {QJsonObject{{"call", "c1"}, {"ticket", "t1"},
                                               {"members", QJsonArray{"alice", "acc-vera", "acc-gleb"}}},
                                   200};
    // The group call: 2 peers make 3 people, titled after the snapshot's room.
    snapshot.set(cloud::ChatRoomList{{cloud::ChatRoom{"grp-sales", "Отдел продаж", "group"}}, {}, "acc-me"});
    model->callBack(idText(groupID), false);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0], (QVariantList{"grp-sales", "Отдел продаж", false, 3}));
    EXPECT_EQ(engine.kind(), K::Outgoing);
    EXPECT_TRUE(engine.m->group());
    ASSERT_FALSE(engine.requests.empty());
    EXPECT_EQ(engine.requests.back().first, "callStart");
    EXPECT_EQ(engine.requests.back().second.value("room").toString(), "grp-sales");
    EXPECT_TRUE(model->bannerShown());
    EXPECT_EQ(model->bannerSubtitle(), "Отдел продаж");
    EXPECT_EQ(model->bannerSymbol(), "phone.fill");

    // The engine refuses a second call itself.
    engine.m->setPhase({K::Idle, {}});
    snapshot.clear();
    model->callBack(idText(groupID), true);
    EXPECT_EQ(requested.last(), (QVariantList{"grp-sales", "Продажи", true, 3})) << "no snapshot: the entry's name";

    // A direct room built from the accounts; the today card's call back.
    engine.m->setPhase({K::Idle, {}});
    const auto vera = log->entries().at(1);
    model->callBack(idText(vera.id), true);
    EXPECT_EQ(requested.last(), (QVariantList{"dm:acc-me:acc-vera", "Вера", true, 2}));
    engine.m->setPhase({K::Idle, {}});
    model->callBackLastMissed();
    EXPECT_EQ(requested.last(), (QVariantList{"dm:acc-boris:acc-me", "Борис", false, 2}));

    // No room: nothing.
    model->setOwnAccount(std::nullopt);
    const int before = int(requested.size());
    model->callBack(idText(vera.id), false);
    EXPECT_EQ(requested.size(), before);
}

TEST_F(CallsHistoryTest, BannerFollowsTheCall)
{
    const struct {
        CallPhase phase;
        bool shown;
    } cases[] = {{{K::Idle, {}}, false},     {{K::Outgoing, {}}, true}, {{K::Incoming, {}}, true},
                 {{K::Connecting, {}}, true}, {{K::Active, {}}, true},   {CallPhase::ended("Нет ответа"), false}};
    QSignalSpy changed(model.get(), &CallsViewModel::bannerChanged);
    for (const auto &c : cases) {
        engine.m->setPhase(c.phase);
        EXPECT_EQ(model->bannerShown(), c.shown) << int(c.phase.kind);
    }
    EXPECT_GE(changed.size(), 5);
    engine.m->setTitle(QStringLiteral("Борис"));
    engine.m->setIsVideoCall(true);
    EXPECT_EQ(model->bannerSubtitle(), "Борис");
    EXPECT_EQ(model->bannerSymbol(), "video.fill");
    EXPECT_EQ(model->bannerTitle(), "Идёт звонок");
    EXPECT_EQ(model->bannerAction(), "Вернуться");
    engine.m->setMinimized(true);
    model->returnToCall();
    EXPECT_FALSE(engine.m->minimized());
}

TEST_F(CallsHistoryTest, FixedTextsAndTheEmptyCard)
{
    EXPECT_FALSE(model->hasHistory());
    EXPECT_EQ(model->headerTitle(), "Звонки");
    EXPECT_EQ(model->headerSubtitle(), "Голос и видео в переписке Дунмара");
    EXPECT_EQ(model->filterTitles(), (QStringList{"Все", "Пропущенные", "С разбором"}));
    EXPECT_EQ(model->emptyTitle(), "Звонков пока не было");
    EXPECT_EQ(model->emptyText(), "Позвонить можно кнопкой с трубкой в списке переписок или из карточки человека. "
                                  "Голосом или с видео, до 4 человек.");
    QStringList chips;
    for (const QVariant &c : model->featureChips())
        chips << c.toMap().value("symbol").toString() + " " + c.toMap().value("title").toString();
    EXPECT_EQ(chips, (QStringList{"phone.fill Голос", "video.fill Видео", "waveform Разбор"}));
    EXPECT_EQ(model->explanationTitle(), "Как это устроено");
    EXPECT_EQ(model->explanationRows().size(), 3) << "no back end: the flags are not known";
    EXPECT_EQ(model->peopleTitle(), "Позвонить");

    QSignalSpy mascot(model.get(), &CallsViewModel::mascotShownChanged);
    EXPECT_TRUE(model->mascotShown()) << "no setting";
    settings.setValue("mascotStyle", "capsule");
    EXPECT_TRUE(model->mascotShown());
    settings.setValue("mascotStyle", "none");
    EXPECT_FALSE(model->mascotShown());
    EXPECT_GE(mascot.size(), 2);
}

// The page in front marks missed calls seen; a window in the background does not.
TEST_F(CallsHistoryTest, SeenOnlyWhileThePageIsInFront)
{
    addDayFixture();
    EXPECT_EQ(log->unseenMissedCount(), 3);
    model->setActive(true);
    EXPECT_EQ(log->unseenMissedCount(), 0);
    EXPECT_EQ(log->seenAt(), moscowAt(3, 18, 12));

    // A missed call while the page is in front is seen at once.
    clock->advance(60'000);
    log->add(historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 18, 12, 0).addSecs(30), Outcome::Missed));
    EXPECT_EQ(log->unseenMissedCount(), 0);

    // The window iconified: the next missed call stays unseen until it is raised.
    model->setActive(false);
    clock->advance(60'000);
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 12, 1).addSecs(30), Outcome::Missed));
    EXPECT_EQ(log->unseenMissedCount(), 1);
    clock->advance(600'000);
    log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 12, 5), Outcome::Answered, true, 20));
    EXPECT_EQ(log->unseenMissedCount(), 1) << "a new newest entry in the background";
    model->setActive(true);
    EXPECT_EQ(log->unseenMissedCount(), 0);
}

TEST_F(CallsHistoryTest, MidnightWithThePageOpen)
{
    addDayFixture();
    QSignalSpy cards(model.get(), &CallsViewModel::cardsChanged);
    clock->advance(12LL * 3600 * 1000 + 1000); // 19 March, 00:00:01
    EXPECT_EQ(sectionTitles(), (QStringList{"Вчера (4)", "среда, 17 марта (2)", "пятница, 12 марта (1)",
                                            "четверг, 11 марта (1)", "четверг, 4 марта (1)", "30 декабря 2026 (1)"}));
    EXPECT_EQ(model->sections()->get(0).value("title").toString(), "Вчера");
    EXPECT_EQ(model->todayCard().value("line1").toString(), "Сегодня пропущенных нет");
    EXPECT_EQ(model->todayCard().value("line2").toString(), "Все звонки за день — на связи");
    EXPECT_EQ(model->weekCard().value("tiles").toList()[0].toMap().value("value").toString(), "6")
        << "12 March dropped out";
    EXPECT_GE(cards.size(), 1);
}

TEST_F(CallsHistoryTest, ZoneChangeRedrawsTheDays)
{
    // 23:30 in Moscow on 17 March is 21:30 in London: still 17 March there;
    // 00:30 in Moscow on 18 March is 21:30 on 17 March in London.
    log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 0, 30), Outcome::Answered, false, 30));
    EXPECT_EQ(sectionTitles(), (QStringList{"Сегодня (1)"}));
    clock->setTimeZone(QTimeZone("Europe/London"));
    clock->advance(61'000);
    EXPECT_EQ(sectionTitles(), (QStringList{"Вчера (1)"}));
    EXPECT_EQ(rowFor(log->entries().first().id).value("time").toString(), "21:30");
}

TEST_F(CallsHistoryTest, ACallEntryRewrittenRedrawsItsRowOnly)
{
    addDayFixture();
    KeyedListModel *rows = model->rows();
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    // A call of 11:00 logged while ringing, then again under its call id once answered for 2:05.
    Entry ringing = historyEntry("Дина", {"acc-dina"}, moscowAt(3, 18, 11, 0), Outcome::Missed);
    ringing.callID = QStringLiteral("call-dina");
    log->add(ringing);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(changed.size(), 0) << "the rows already there are as they were";
    EXPECT_EQ(rowFor(ringing.id).value("outcomeText").toString(), "Пропущенный");
    EXPECT_EQ(rowFor(ringing.id).value("nameColor").toString(), "alert");

    Entry answered = historyEntry("Дина", {"acc-dina"}, moscowAt(3, 18, 11, 0), Outcome::Answered, false, 125);
    answered.callID = ringing.callID;
    log->add(answered);
    EXPECT_EQ(inserted.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    const QVariantMap row = rowFor(ringing.id);
    EXPECT_EQ(row.value("outcomeText").toString(), "Входящий");
    EXPECT_EQ(row.value("durationText").toString(), "2:05");
    EXPECT_EQ(row.value("nameColor").toString(), "ink");
    EXPECT_EQ(rowFor(borisID).value("outcomeText").toString(), "Пропущенный");
}

} // namespace
} // namespace dunmar::calls
