#pragma once
// A call history as the page sees it: a log in a home of its own, the real
// meetings store, a headless engine, all in virtual time.
#include "CallEngineFixture.h"
#include "calls/CallLog.h"
#include "calls/views/CallsViewModel.h"
#include "kit/KeyedListModel.h"
#include "meetings/Meeting.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace dunmar::calls::test {

using Outcome = CallLog::Outcome;
using Entry = CallLog::Entry;

inline const QTimeZone historyMoscow{"Europe/Moscow"};

// Moscow's wall time on a day of March 2027.
inline QDateTime moscowAt(int month, int day, int hour, int minute = 0, int year = 2027)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), historyMoscow);
}

inline Entry historyEntry(const QString &name, const QStringList &peers, const QDateTime &startedAt, Outcome outcome,
                          bool outgoing = false, double duration = 0)
{
    Entry e;
    e.name = name;
    e.peers = peers;
    e.startedAt = startedAt;
    e.outcome = outcome;
    e.outgoing = outgoing;
    e.duration = duration;
    if (outcome == Outcome::Answered)
        e.connectedAt = startedAt.addSecs(5);
    return e;
}

class CallsHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setTimeZone(historyMoscow);
        clock->setNow(moscowAt(3, 18, 12)); // Thursday 18 March 2027, 12:00
        meetings = std::make_unique<MeetingStore>(home.path() + QStringLiteral("/meetings"));
        ASSERT_TRUE(dunmar::test::waitFor([&] { return meetings->isLoaded(); }));
        // Seen up to 17 March, 12:00.
        settings.setValue(CallLog::seenKey, double(moscowAt(3, 17, 12).toSecsSinceEpoch()));
        log = std::make_unique<CallLog>(QDir(home.path()).filePath(QStringLiteral("Dunmar/calls.json")), &settings);
        model = std::make_unique<CallsViewModel>();
        model->setSettings(&settings);
        model->setSnapshot(&snapshot);
        model->setMeetings(meetings.get());
        model->setEngine(engine.m.get());
        model->setOwnAccount(QStringLiteral("acc-me"));
        model->setLog(log.get());
    }

    // The day of the history, newest first when added in any order.
    void addDayFixture()
    {
        Entry boris = historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 9, 5), Outcome::Missed);
        boris.room = QStringLiteral("dm:acc-boris:acc-me");
        borisID = boris.id;
        log->add(boris);
        log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 8, 40), Outcome::Missed));
        log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 18, 8, 10), Outcome::Missed));
        Entry video = historyEntry("Вера", {"acc-vera"}, moscowAt(3, 18, 7, 0), Outcome::Answered, true, 65);
        video.video = true;
        videoID = video.id;
        log->add(video);
        Entry unanswered = historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 17, 18, 0), Outcome::Missed, true);
        unansweredID = unanswered.id;
        log->add(unanswered);
        Meeting sales;
        sales.title = QStringLiteral("Продажи");
        sales.createdAt = moscowAt(3, 17, 18, 1);
        sales.status = Meeting::Status::Ready;
        sales.source = QStringLiteral("call");
        sales.contact = QStringLiteral("Продажи");
        meetings->put(sales);
        salesMeeting = sales.id;
        Entry group = historyEntry("Продажи", {"acc-vera", "acc-gleb"}, moscowAt(3, 17, 17, 0), Outcome::Answered,
                                   false, 3600);
        group.group = true;
        group.room = QStringLiteral("grp-sales");
        group.recorded = true;
        group.recordedMeetingID = sales.id;
        groupID = group.id;
        log->add(group);
        Entry declined = historyEntry("Глеб", {"acc-gleb"}, moscowAt(3, 12, 10, 0), Outcome::Declined);
        declinedID = declined.id;
        log->add(declined);
        log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(3, 11, 10, 0), Outcome::Missed));
        log->add(historyEntry("Борис", {"acc-boris"}, moscowAt(3, 4, 10, 0), Outcome::Answered, false, 120));
        log->add(historyEntry("Вера", {"acc-vera"}, moscowAt(12, 30, 10, 0, 2026), Outcome::Answered, false, 245));
    }

    static QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

    QStringList sectionTitles() const
    {
        QStringList out;
        for (const auto &s : model->sectionList())
            out << QStringLiteral("%1 (%2)").arg(s.title).arg(s.items.size());
        return out;
    }
    QVariantMap rowFor(const QUuid &id) const
    {
        const int at = model->rows()->indexOf(idText(id));
        return model->rows()->get(at);
    }
    QStringList menuActions(const QUuid &id) const
    {
        QStringList out;
        for (const QVariant &b : model->menuButtons(idText(id)))
            out << b.toMap().value("title").toString();
        return out;
    }

    ScopedVirtualClock clock;
    dunmar::test::ScopedHome home;
    SettingsSuite settings{QStringLiteral("test"), QDir(home.path()).filePath(QStringLiteral("prefs.json"))};
    ChatRoomsSnapshot snapshot;
    Engine engine;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<CallLog> log;
    std::unique_ptr<CallsViewModel> model;
    QUuid borisID, videoID, unansweredID, groupID, declinedID, salesMeeting;
};

} // namespace dunmar::calls::test
