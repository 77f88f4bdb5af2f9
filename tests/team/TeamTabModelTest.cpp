#include "TeamTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "team/DelegationBoard.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"
#include "team/TeamTabModel.h"
#include "people/PeopleStore.h"

#include <QDir>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct TabFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<DelegationFlow> flow;
    TeamMembers members{nullptr};
    TeamTabModel tab;
    TabFixture()
    {
        clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
        clock.clock.setNow(test::moscow(14, 9)); // a Monday
        team = std::make_unique<TeamStore>(QDir(home.path()).filePath("team.json"));
        flow = std::make_unique<DelegationFlow>(team.get(), nullptr, &nav);
        tab.setTeam(team.get());
        tab.setFlow(flow.get());
        tab.setNav(&nav);
        tab.setMembers(&members);
    }
    Delegation add(const QString &title, const QString &person, std::optional<QString> phone = std::nullopt)
    {
        Delegation d = test::delegation(title, person);
        d.phone = phone;
        team->insertFront(d);
        return d;
    }
    // The list as the tab shows it: each row's title, the archive's toggle as "[its label]".
    QStringList rowTitles(LazyKeyedListModel *list) const
    {
        QStringList out;
        for (const QVariantMap &r : test::allRows(*list))
            out << (r.value("kind") == QLatin1String(TeamTabModel::archiveToggle) ? "[" + r.value("label").toString() + "]"
                                                                                   : r.value("title").toString());
        return out;
    }
};

} // namespace

// The composer reads the due day out of the text and records the rest for
// the named person; the recipient stays for the next one.
TEST_F(TabFixture, ComposerRecordsTheTaskWithItsDueDay)
{
    tab.setWhat(QStringLiteral("отчёт по продажам до пятницы"));
    EXPECT_FALSE(tab.canSubmit()); // nobody named yet
    EXPECT_FALSE(tab.submit(false));
    tab.setWho(QStringLiteral("Dazi"));
    ASSERT_TRUE(tab.canSubmit());
    EXPECT_FALSE(tab.dueText().isEmpty());
    ASSERT_TRUE(tab.submit(false));

    ASSERT_EQ(team->count(), 1);
    const Delegation d = team->items().front();
    EXPECT_EQ(d.title, QStringLiteral("Отчёт по продажам"));
    EXPECT_EQ(d.person, QStringLiteral("Dazi"));
    ASSERT_TRUE(d.due.has_value());
    EXPECT_EQ(d.due->toTimeZone(QTimeZone("Europe/Moscow")).date(), QDate(2026, 12, 18)); // that Friday
    EXPECT_FALSE(d.sentAt.has_value());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Поручено: Dazi"));
    EXPECT_TRUE(tab.what().isEmpty());
    EXPECT_EQ(tab.who(), QStringLiteral("Dazi"));
    EXPECT_EQ(rowTitles(tab.rows()), QStringList{"Отчёт по продажам"});
    EXPECT_EQ(tab.rows()->get(0).value("section").toString(), QStringLiteral("Dazi"));
}

// Typing part of a name offers the names it begins or whose word it begins:
// members, contacts with the program, the rest of the dossier, past
// recipients; "Поручить" empties the recipient for the next task.
TEST_F(TabFixture, TypedLettersOfferTheMatchingNamesAndASendEmptiesTheRecipient)
{
    PeopleStore people(QDir(home.path()).filePath("people.json"));
    tab.setPeople(&people);
    members.set({{"a1", "Вероника Лис", false, false}});
    const Person vera = people.findOrAdd(QStringLiteral("Вера Смирнова"));
    people.linkAccount(vera.id, QStringLiteral("acc-vera"), QStringLiteral("vera"));
    people.findOrAdd(QStringLiteral("Олег Верин"));
    people.findOrAdd(QStringLiteral("Анна"));
    add("Отчёт", "Всеволод");
    struct Case {
        const char *typed;
        QStringList offered;
    };
    const Case cases[] = {
        {"ве", {"Вероника Лис", "Вера Смирнова", "Олег Верин"}},
        {"Вер", {"Вероника Лис", "Вера Смирнова", "Олег Верин"}},
        {"смир", {"Вера Смирнова"}},
        {"вера смирнова", {}}, // the name itself
        {"ера", {}},          // not at a word's start
        {"вс", {"Всеволод"}},
    };
    tab.setWhoFocused(true);
    for (const Case &c : cases) {
        tab.setWho(QString::fromUtf8(c.typed));
        EXPECT_EQ(tab.picks(), c.offered) << c.typed;
        EXPECT_EQ(tab.picksShown(), !c.offered.isEmpty()) << c.typed;
    }

    tab.setWho(QStringLiteral("Вера Смирнова"));
    tab.setWhat(QStringLiteral("смета"));
    ASSERT_TRUE(tab.submit(true));
    EXPECT_TRUE(tab.who().isEmpty());
    EXPECT_TRUE(tab.what().isEmpty());
}

// Blank recipients and tasks send nothing; spaces and tabs count as blank.
TEST_F(TabFixture, BlankInputIsNotSendable)
{
    struct Case { QString what, who; bool sendable; };
    const Case cases[] = {
        {"Позвонить", "", false},
        {"Позвонить", " \t ", false},
        {"  ", "Dazi", false},
        {"", "Dazi", false},
        {"Позвонить", " Dazi", true},
    };
    for (const Case &c : cases) {
        tab.setWhat(c.what);
        tab.setWho(c.who);
        EXPECT_EQ(tab.canSubmit(), c.sendable) << c.what.toStdString() << "|" << c.who.toStdString();
    }
    tab.setWhat("Позвонить");
    tab.setWho("   ");
    EXPECT_FALSE(tab.returnInWhat()); // the keyboard goes to the recipient
    EXPECT_EQ(team->count(), 0);
}

// A pick keeps its phone through the one change it makes; typing after it
// takes the stored phone of the new name, or none.
TEST_F(TabFixture, PickedPhoneLastsOneChange)
{
    add("Старое", "Лена", QStringLiteral("+79161234567"));
    tab.contactPicked(QStringLiteral("Иван"), QStringLiteral("+79990001122"));
    EXPECT_EQ(tab.who(), QStringLiteral("Иван"));
    EXPECT_EQ(tab.phone(), std::optional<QString>("+79990001122"));
    tab.setWho(QStringLiteral("Иванн"));
    EXPECT_EQ(tab.phone(), std::nullopt);
    tab.setWho(QStringLiteral("лена")); // past recipients by name, ignoring case
    EXPECT_EQ(tab.phone(), std::optional<QString>("+79161234567"));
    tab.contactPicked(QStringLiteral("Без телефона"), QString());
    EXPECT_EQ(tab.phone(), std::nullopt);
}

// The same name as now keeps the pick pending until the next change.
TEST_F(TabFixture, PickOfTheSameNameWaitsForTheNextChange)
{
    tab.setWho(QStringLiteral("Иван"));
    tab.contactPicked(QStringLiteral("Иван"), QStringLiteral("+79990001122"));
    tab.setWho(QStringLiteral("Иван Петров"));
    EXPECT_EQ(tab.phone(), std::optional<QString>("+79990001122"));
    tab.setWho(QStringLiteral("Иван"));
    EXPECT_EQ(tab.phone(), std::nullopt);
}

// Members first in their spelling, then past recipients by frequency; each
// name once ignoring case; ten at most; the user's own membership left out.
TEST_F(TabFixture, NameSuggestionsPutMembersFirst)
{
    members.set({{"a1", "Dazi", false, false}, {"me", "Я сам", true, true}});
    add("1", "dazi");
    for (int i = 0; i < 13; ++i)
        for (int k = 0; k <= i; ++k)
            add("t", QStringLiteral("P%1").arg(i, 2, 10, QChar('0')));
    const QStringList names = tab.nameSuggestions();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names.front(), QStringLiteral("Dazi"));
    EXPECT_FALSE(names.contains("dazi"));
    EXPECT_FALSE(names.contains("Я сам"));
    EXPECT_EQ(names[1], QStringLiteral("P12")); // 13 assignments
    EXPECT_EQ(names[9], QStringLiteral("P04"));
    EXPECT_TRUE(tab.picksShown()); // nothing typed
    tab.setWho(" ");
    EXPECT_FALSE(tab.picksShown()); // a space counts as typed
    tab.setWhoFocused(true);
    EXPECT_TRUE(tab.picksShown());
}

// The view binds the picks to the property: names that arrive while the tab
// is shown bring them up, typing hides them, the field's keyboard brings them
// back, and each change is announced.
TEST_F(TabFixture, PicksFollowNamesThatArriveLater)
{
    const QMetaObject *meta = tab.metaObject();
    const QMetaProperty shown = meta->property(meta->indexOfProperty("picksShown"));
    ASSERT_TRUE(shown.isValid() && shown.hasNotifySignal());
    QSignalSpy spy(&tab, QByteArray("2") + shown.notifySignal().methodSignature());
    EXPECT_FALSE(shown.read(&tab).toBool()); // no names yet

    members.set({{"b1", "Борис", false, false}});
    EXPECT_GE(spy.count(), 1);
    EXPECT_TRUE(shown.read(&tab).toBool());

    spy.clear();
    tab.setWho(QStringLiteral("Бо"));
    EXPECT_GE(spy.count(), 1);
    EXPECT_FALSE(shown.read(&tab).toBool());

    spy.clear();
    EXPECT_TRUE(tab.setProperty("whoFocused", true));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(shown.read(&tab).toBool());
}

TEST_F(TabFixture, InitialsOfNames)
{
    const std::pair<QString, QString> cases[] = {
        {"Иван Петров Сидорович", "ИП"}, {"  dazi ", "D"}, {"", "?"}, {" \t ", "?"}, {"анна  мария", "АМ"},
    };
    for (const auto &[name, want] : cases)
        EXPECT_EQ(TeamTabModel::initials(name), want) << name.toStdString();
}

// Pinning moves a row into "Закреплено" and back; done moves it into the
// archive and back; the archive's section mixes people.
TEST_F(TabFixture, PinAndDoneMoveRowsBetweenSections)
{
    const Delegation a = add("Отчёт", "Dazi");
    add("Счёт", "Лена");
    const QString id = a.id.toString(QUuid::WithoutBraces);
    tab.togglePin(id);
    ASSERT_TRUE(team->find(a.id)->pinned.has_value());
    EXPECT_EQ(tab.rows()->get(0).value("section").toString(), QStringLiteral("Закреплено"));
    EXPECT_EQ(tab.rows()->get(0).value("sectionKind").toString(), QStringLiteral("pinned"));
    EXPECT_TRUE(tab.rows()->get(0).value("showPerson").toBool());
    tab.togglePin(id);
    EXPECT_FALSE(team->find(a.id)->pinned.has_value()); // cleared, not false

    tab.toggleDone(id);
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Счёт", "[Архив · 1]"}));
    EXPECT_EQ(tab.archiveCount(), 1);
    tab.setArchiveOpen(true);
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Счёт", "[Архив · 1]", "Отчёт"}));
    EXPECT_EQ(tab.rows()->get(2).value("section").toString(), QStringLiteral("Архив · сделано"));
    tab.toggleDone(id);
    EXPECT_EQ(tab.archiveCount(), 0);
    EXPECT_FALSE(tab.archiveOpen()); // nothing left to show
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Отчёт", "Счёт"}));

    tab.remove(id);
    EXPECT_FALSE(team->find(a.id).has_value());
    EXPECT_FALSE(tab.empty());
}

// One list for the tab: the toggle row follows the open rows while there is
// an archive, the archive's rows follow it while it is open; opening and
// folding change the rows after the toggle only.
TEST_F(TabFixture, ArchiveRowsFollowTheToggleWhileOpen)
{
    const Delegation a = add("Отчёт", "Dazi");
    const Delegation b = add("Счёт", "Dazi");
    add("Звонок", "Лена");
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Счёт", "Отчёт", "Звонок"}));
    tab.setArchiveOpen(true); // no archive: nothing to show
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Счёт", "Отчёт", "Звонок"}));
    tab.setArchiveOpen(false);

    tab.toggleDone(a.id.toString(QUuid::WithoutBraces));
    tab.toggleDone(b.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Звонок", "[Архив · 2]"}));
    const QVariantMap toggle = tab.rows()->get(1);
    EXPECT_EQ(toggle.value("id").toString(), QStringLiteral("archiveToggle"));
    EXPECT_FALSE(toggle.value("open").toBool());

    QSignalSpy inserted(tab.rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(tab.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(tab.rows(), &QAbstractItemModel::modelReset);
    tab.setArchiveOpen(true);
    // Finished last first: b then a.
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Звонок", "[Архив · 2]", "Счёт", "Отчёт"}));
    EXPECT_TRUE(tab.rows()->get(1).value("open").toBool());
    EXPECT_TRUE(tab.rows()->get(2).value("sectionFirst").toBool());
    EXPECT_TRUE(tab.rows()->get(3).value("last").toBool());
    // The two archived rows come and go together, after the toggle (index 1).
    const auto afterToggle = [](const QSignalSpy &spy) {
        return std::all_of(spy.begin(), spy.end(), [](const QList<QVariant> &args) { return args[1].toInt() >= 2; });
    };
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_TRUE(afterToggle(inserted));
    tab.setArchiveOpen(false);
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Звонок", "[Архив · 2]"}));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_TRUE(afterToggle(removed));
    EXPECT_EQ(reset.size(), 0);
}

// A tab that is not listed yet shows no rows and keeps the archive's state;
// listed, it shows what the store holds, changes made meanwhile included.
TEST_F(TabFixture, RowsComeOnceListed)
{
    const Delegation a = add("Отчёт", "Dazi");
    tab.toggleDone(a.id.toString(QUuid::WithoutBraces));
    tab.setArchiveOpen(true);
    tab.setListed(false);
    EXPECT_EQ(tab.rows()->count(), 0);
    EXPECT_EQ(tab.archiveCount(), 0);
    EXPECT_TRUE(tab.archiveOpen());
    EXPECT_TRUE(tab.nameSuggestions().contains("Dazi"));

    add("Звонок", "Лена");
    EXPECT_EQ(tab.rows()->count(), 0);
    tab.setListed(true);
    EXPECT_EQ(rowTitles(tab.rows()), (QStringList{"Звонок", "[Архив · 1]", "Отчёт"}));
}

// Rows are described only when read, and kept until their record, their
// place in the section or the day changes; each step below changes only the
// rows it touches.
TEST_F(TabFixture, RowsAreDescribedWhenReadAndKeptUntilTheyChange)
{
    Delegation a = test::delegation("Отчёт", "Dazi");
    a.due = test::moscow(14, 18);
    team->insertFront(a);
    Delegation b = add("Счёт", "Dazi");
    Delegation c = add("Звонок", "Dazi");
    const Delegation d = add("Письмо", "Лена");
    LazyKeyedListModel &list = *tab.rows();
    const auto key = [](const Delegation &x) { return x.id.toString(QUuid::WithoutBraces); };
    // Dazi's section: the due one first, then the store's order (newest first); Лена's after.
    ASSERT_EQ(list.keys(), (QStringList{key(a), key(c), key(b), key(d)}));
    for (const QString &k : list.keys())
        EXPECT_FALSE(list.isMade(k)) << "nothing is described before it is read";

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
    const auto madeNow = [&] {
        QStringList out;
        for (const QString &k : list.keys())
            out << (list.isMade(k) ? "made" : "-");
        return out;
    };

    test::allRows(list);
    b.title = QStringLiteral("Счёт!");
    team->update(b); // b alone
    EXPECT_EQ(madeNow(), (QStringList{"made", "made", "-", "made"}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(inserted.size() + removed.size() + moved.size(), 0);

    test::allRows(list);
    changed.clear();
    c.done = true;
    c.doneAt = clock->now();
    team->update(c); // c leaves for the archive: a's section count changes, b stays last
    ASSERT_EQ(list.keys(), (QStringList{key(a), key(b), key(d), "archiveToggle"}));
    EXPECT_EQ(madeNow(), (QStringList{"-", "made", "made", "-"}));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1); // the toggle
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(list.get(0).value("count").toInt(), 2);
    EXPECT_FALSE(list.get(0).value("overdue").toBool());

    test::allRows(list);
    clock->advance(24 * 3600 * 1000); // Tuesday: every row is worded anew
    EXPECT_EQ(madeNow(), (QStringList{"-", "-", "-", "-"}));
    EXPECT_TRUE(list.get(0).value("overdue").toBool());
}

// A delivery the back end did not take reads as a failure with its retry, on
// the row and on the board, until an upload lands or the assignee answers.
TEST(DeliveryWording, FailureUntilAnUploadLands)
{
    const QDate today(2026, 12, 14);
    const QTimeZone zone("Europe/Moscow");
    const QString failed = QStringLiteral("не ушло в облако, повторю позже");
    const QString warn = QStringLiteral("exclamationmark.triangle");
    struct Case {
        const char *name;
        bool sent, uploaded, failedUpload, done;
        std::optional<QString> state;
        QString text, symbol, tone, boardText;
    };
    const Case cases[] = {
        {"messenger sent, upload failed", true, false, true, false, std::nullopt, failed, warn, "attention", failed},
        {"back end refused, nothing sent", false, false, true, false, std::nullopt, failed, warn, "attention", failed},
        {"the retry landed", true, true, false, false, std::nullopt, "отправлено", "paperplane", "", "отправлено"},
        {"an upload landed after the failure mark", true, true, true, false, "sent", "отправлено", "paperplane", "",
         "отправлено"},
        {"the assignee answered", true, false, true, false, "accepted", "принял", "checkmark.circle", "accent", "принял"},
        {"done", true, false, true, true, std::nullopt, "отправлено", "paperplane", "", "сделал"},
        {"upload under way", false, false, false, false, std::nullopt, "", "", "", "не отправлено"},
    };
    for (const Case &c : cases) {
        Delegation d = test::delegation("T", "Олег");
        d.shareCode = QStringLiteral("code");
        d.state = c.state;
        d.done = c.done;
        if (c.sent)
            d.sentAt = test::moscow(10);
        if (c.uploaded)
            d.shareUploaded = true;
        if (c.failedUpload)
            d.shareFailed = true;
        const QVariantMap row = TeamTabModel::describe(d, false, today, zone);
        EXPECT_EQ(row.value("statusText").toString(), c.text) << c.name;
        EXPECT_EQ(row.value("statusSymbol").toString(), c.symbol) << c.name;
        EXPECT_EQ(row.value("statusTone").toString(), c.tone) << c.name;
        EXPECT_EQ(boardStatus(d, today, zone).word, c.boardText) << c.name;
    }
}

// What a row tells: due, status or sent mark, reminder.
TEST_F(TabFixture, RowWording)
{
    const QDate today(2026, 12, 14);
    const QTimeZone zone("Europe/Moscow");
    struct Case { std::optional<QString> state; bool sent; QString text; QString tone; };
    const Case cases[] = {
        {std::nullopt, false, "", ""},
        {std::nullopt, true, "отправлено", ""},
        {"sent", true, "отправлено", ""},
        {"accepted", true, "принял", "accent"},
        {"working", true, "в работе", "accent"},
        {"help", true, "нужна помощь", "attention"},
        {"postpone", false, "просит перенести срок", "attention"},
        {"done", true, "отправлено", ""},
        {"whatever", false, "", ""},
    };
    for (const Case &c : cases) {
        Delegation d = test::delegation("T", "Dazi");
        d.state = c.state;
        if (c.sent)
            d.sentAt = test::moscow(10);
        const QVariantMap row = TeamTabModel::describe(d, false, today, zone);
        EXPECT_EQ(row.value("statusText").toString(), c.text) << c.state.value_or("-").toStdString();
        EXPECT_EQ(row.value("statusTone").toString(), c.tone) << c.state.value_or("-").toStdString();
        EXPECT_EQ(row.value("dueText").toString(), QStringLiteral("без срока"));
        EXPECT_FALSE(row.value("overdue").toBool());
    }
    Delegation late = test::delegation("T", "Dazi");
    late.due = test::moscow(12, 0);
    late.checkReminderID = QStringLiteral("r1");
    EXPECT_TRUE(TeamTabModel::describe(late, true, today, zone).value("overdue").toBool());
    EXPECT_TRUE(TeamTabModel::describe(late, true, today, zone).value("reminder").toBool());
    late.done = true;
    EXPECT_FALSE(TeamTabModel::describe(late, true, today, zone).value("overdue").toBool());
    EXPECT_EQ(TeamTabModel::describe(late, true, today, zone).value("sendLabel").toString(), QStringLiteral("Отправить Dazi"));
}

// Another screen's request fills the composer once and is cleared; a task
// text without a name waits.
TEST_F(TabFixture, ComposeRequestIsTakenOnce)
{
    add("Старое", "Лена", QStringLiteral("+79161234567"));
    nav.setComposeWhat(QStringLiteral("Купить бумагу"));
    EXPECT_FALSE(tab.takeComposeRequest());
    EXPECT_EQ(nav.composeWhat(), QStringLiteral("Купить бумагу"));
    nav.setComposeFor(QStringLiteral("Лена"));
    EXPECT_TRUE(tab.takeComposeRequest());
    EXPECT_EQ(tab.who(), QStringLiteral("Лена"));
    EXPECT_EQ(tab.what(), QStringLiteral("Купить бумагу"));
    EXPECT_EQ(tab.phone(), std::optional<QString>("+79161234567"));
    EXPECT_TRUE(nav.composeFor().isEmpty());
    EXPECT_TRUE(nav.composeWhat().isEmpty());
}

// A signature of spaces stores nothing; one with spaces around is trimmed.
TEST_F(TabFixture, SignatureIsTrimmed)
{
    EXPECT_EQ(tab.saveName(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(tab.saveName(QStringLiteral("  Анна \t")), QStringLiteral("Анна"));
}

// Suggestions: the first five open owned plan tasks; one handed out leaves
// and the sixth moves up.
TEST_F(TabFixture, SuggestionsFromMeetings)
{
    MeetingStore meetings(QDir(home.path()).filePath("meetings"));
    Meeting m;
    m.title = QStringLiteral("Планёрка");
    m.createdAt = test::moscow(13);
    m.status = Meeting::Status::Ready;
    m.speakers = {{1, "Dazi", 0}, {2, "Голос 2", 0}};
    PlanStage stage;
    for (int i = 0; i < 7; ++i) {
        PlanTask t;
        t.title = QStringLiteral("Задача %1").arg(i + 1);
        t.owner = i == 6 ? 2 : 1;
        stage.tasks << t;
    }
    m.stages = {stage};
    meetings.put(m);
    tab.setMeetings(&meetings);
    QVariantList shown = tab.suggestions();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.front().toMap().value("line").toString(), QStringLiteral("Dazi · Планёрка"));
    EXPECT_TRUE(shown.back().toMap().value("last").toBool());
    EXPECT_FALSE(shown.front().toMap().value("last").toBool());
    tab.assignSuggestion(shown.front().toMap().value("meetingId").toString(), shown.front().toMap().value("taskId").toString());
    ASSERT_EQ(team->count(), 1);
    EXPECT_EQ(team->items().front().person, QStringLiteral("Dazi"));
    EXPECT_EQ(team->items().front().planTaskID, stage.tasks[0].id);
    shown = tab.suggestions();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.back().toMap().value("title").toString(), QStringLiteral("Задача 6"));
}
