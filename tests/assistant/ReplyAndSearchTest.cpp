#include "assistant/AssistantReply.h"
#include "assistant/PersonCandidates.h"
#include "assistant/Search.h"
#include "assistant/StoreExecutors.h"

#include <gtest/gtest.h>

using namespace dunmar;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QDateTime t0(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());

TEST(AssistantReply, Defaults)
{
    const auto r = AssistantReply::make(K::Done, u("Готово"));
    EXPECT_EQ(r.icon, u("checkmark"));
    EXPECT_TRUE(r.detail.isEmpty());
    EXPECT_TRUE(r.choices.isEmpty());
    EXPECT_TRUE(r.confirm.isEmpty());
    EXPECT_FALSE(r.undo || r.apply || r.confirmed || r.pickPerson || r.who);
}

TEST(ActionMemory, KeepsAnHourAndTwelveEntries)
{
    ActionMemory memory;
    EXPECT_EQ(memory.recent(), QString());
    memory.remember(AssistantReply::failed(u("нет")), t0);
    memory.remember(AssistantReply::make(K::Left, u("запись")), t0);
    memory.remember(AssistantReply::make(K::Choose, u("какой")), t0);
    EXPECT_EQ(memory.recent(), QString());

    memory.remember(AssistantReply::make(K::Done, u("Старое")), t0);
    for (int i = 1; i <= 12; ++i)
        memory.remember(AssistantReply::make(K::Answer, QString::number(i)), t0.addSecs(60 * 61));
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(u("• ") + QString::number(i));
    EXPECT_EQ(memory.recent(), expected.join(u'\n'));

    ActionMemory ageing;
    ageing.remember(AssistantReply::make(K::Done, u("A"), u("деталь")), t0);
    // 61 minutes later the entry is still there until the next one comes.
    EXPECT_EQ(ageing.recent(), u("• A — деталь"));
    ageing.remember(AssistantReply::make(K::Done, u("B")), t0.addSecs(61 * 60));
    EXPECT_EQ(ageing.recent(), u("• B"));

    ActionMemory cut;
    cut.remember(AssistantReply::make(K::Done, QString(200, u'x'), QString(100, u'y')), t0);
    EXPECT_EQ(cut.recent().size(), 2 + 220);
}

TEST(Search, Words)
{
    EXPECT_EQ(searchWords(u("Мне нужно купить 2 билета для Ани")), (QStringList{u("купить"), u("билета"), u("ани")}));
    EXPECT_EQ(searchWords(u("Please call the bank, bank!")), (QStringList{u("call"), u("bank"), u("bank")}));
    EXPECT_TRUE(searchWords(u("a, b; 12")).isEmpty());
}

TEST(Search, Score)
{
    EXPECT_DOUBLE_EQ(matchScore(u("отчёт по продажам"), u("Отчёты продаж за март")), 1.0);
    EXPECT_DOUBLE_EQ(matchScore(QString(), u("текст")), 0.0);
    EXPECT_DOUBLE_EQ(matchScore(u("кот"), u("котлеты")), 1.0);
    EXPECT_DOUBLE_EQ(matchScore(u("молоко"), QString()), 0.0);
    // «молоко» shares only «мол» with «молния»: half a word.
    EXPECT_DOUBLE_EQ(matchScore(u("молоко"), u("молния")), 0.5);
    EXPECT_DOUBLE_EQ(matchScore(u("молоко хлеб"), u("купить молоко")), 0.5);
}

// Stop words of the text are not matched either: «the» gives «thermal» nothing.
TEST(Search, StopWordsOfTheTextDoNotMatch)
{
    EXPECT_DOUBLE_EQ(matchScore(u("thermal"), u("the report")), 0.0);
    EXPECT_DOUBLE_EQ(matchScore(u("нуж"), u("Нужно молоко")), 0.0);
    EXPECT_DOUBLE_EQ(matchScore(u("нужник"), u("нужники")), 1.0);
}

// Kept keys give the scores fresh ones give, after the texts change too.
TEST(Search, KeptKeysFollowTheTexts)
{
    SearchKeyCache cache;
    QStringList texts{u("Купить молоко"), u("Позвонить Ивану"), u("Молоко и хлеб")};
    using Hits = QList<std::pair<qsizetype, double>>;
    auto scores = [&] {
        Hits out;
        for (const auto &hit : assistant::searchItems(u("молоко"), cache.keys(texts), 0.3))
            out.append({hit.index, hit.score});
        return out;
    };
    EXPECT_EQ(scores(), (Hits{{0, 1.0}, {2, 1.0}}));
    texts[1] = u("Молния в небе");
    texts.removeFirst();
    EXPECT_EQ(scores(), (Hits{{1, 1.0}, {0, 0.5}}));
    EXPECT_EQ(assistant::searchItems(u("молоко"), texts, 0.3).size(), 2);
}

TEST(People, NameKeys)
{
    struct Case {
        const char *name;
        const char *key;
    };
    for (const Case &c : {Case{"  Анна-Мария  Ёлкина ", "анна мария елкина"}, Case{"O'Brien", "o brien"},
                          Case{"42", ""}, Case{"Пётр1Иванов", "петр иванов"}})
        EXPECT_EQ(nameKey(u(c.name)), u(c.key)) << c.name;
}

PeopleSources sources()
{
    PeopleSources s;
    s.namesMatch = [](const QString &a, const QString &b) { return nameKey(a).left(3) == nameKey(b).left(3); };
    return s;
}

const QUuid dossierId = QUuid::fromString(QStringLiteral("{6f1c1d5e-3a4b-4c2d-9e8f-0a1b2c3d4e5f}"));

TEST(PersonCandidates, OneAccountSeenEverywhere)
{
    auto s = sources();
    s.dossier = {{dossierId, u("Лена"), u("X")}};
    s.directChats = {{u("X"), u("Лена Чат")}};
    s.cards = {{u("X"), u("Лена Карта")}};
    const auto found = personCandidates(u("Лена"), s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id(), u("acc:X"));
    EXPECT_EQ(found[0].source, PersonCandidate::Source::Dunmar);
    EXPECT_EQ(found[0].personID, dossierId);
    EXPECT_EQ(found[0].name, u("Лена Карта"));
}

TEST(PersonCandidates, TeamMemberAndDossierEntryAreOne)
{
    auto s = sources();
    s.team = {{u("Y"), u("Лена")}};
    s.dossier = {{dossierId, u("лена"), std::nullopt}};
    const auto found = personCandidates(u("Лена"), s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id(), u("acc:Y"));
    EXPECT_EQ(found[0].source, PersonCandidate::Source::Team);
    EXPECT_EQ(found[0].personID, dossierId);

    s.team = {{u("Y"), u("Саша")}, {u("Z"), u("Саша")}, {u("ME"), u("Саша"), true}};
    s.dossier = {{dossierId, u("Саша"), std::nullopt}};
    EXPECT_EQ(personCandidates(u("Саша"), s).size(), 3);
}

TEST(PersonCandidates, OwnAccountAndCalendar)
{
    auto s = sources();
    s.ownAccount = u("ME");
    s.directChats = {{u("ME"), u("Ольга")}};
    s.cards = {{u("ME"), u("Ольга")}};
    s.calendarAccess = false;
    s.calendarAttendees = {u("Ольга")};
    EXPECT_TRUE(personCandidates(u("Ольга"), s).isEmpty());
    s.calendarAccess = true;
    s.calendarAttendees = {u("Ольга"), u("Борис"), u("ольга"), u("Ольга")};
    const auto found = personCandidates(u("Ольга"), s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id(), u("cal:Ольга"));
    EXPECT_EQ(found[0].source, PersonCandidate::Source::Calendar);
    EXPECT_TRUE(personCandidates(u("12 !"), s).isEmpty());
}

TEST(PersonCandidates, PickReply)
{
    const QList<PersonCandidate> two = {{u("Лена"), u("Y"), std::nullopt, PersonCandidate::Source::Team},
                                        {u("Лена"), std::nullopt, dossierId, PersonCandidate::Source::Dossier}};
    QStringList asked;
    const auto r = personPickReply(u("Лена"), two, [&](const QString &id) {
        asked.append(id);
        return AssistantReply::make(K::Done, u("Готово"), id);
    });
    EXPECT_EQ(r.kind, K::Choose);
    EXPECT_EQ(r.icon, u("person.2"));
    EXPECT_EQ(r.title, u("Какой Лена?"));
    ASSERT_EQ(r.choices.size(), 3);
    EXPECT_EQ(r.choices[1].id, u("doc:6F1C1D5E-3A4B-4C2D-9E8F-0A1B2C3D4E5F"));
    EXPECT_EQ(r.choices[2].id, u("new"));
    EXPECT_EQ(r.whoOptions.size(), 2);
    EXPECT_EQ(r.confirm, u("Выбрать"));
    EXPECT_EQ(r.apply({}), u("Готово\nnew"));
    EXPECT_EQ(r.apply({u("acc:Y"), u("new")}), u("Готово\nacc:Y"));
    EXPECT_EQ(asked, (QStringList{u("new"), u("acc:Y")}));
}

} // namespace

namespace {

// An entry goes at the first remember an hour or more after it; past twelve
// entries the oldest go.
TEST(ActionMemory, TheHourAndTheTwelveAtTheirEdges)
{
    ActionMemory memory;
    memory.remember(AssistantReply::make(K::Done, u("A")), t0);
    memory.remember(AssistantReply::make(K::Done, u("B")), t0.addSecs(3599));
    EXPECT_EQ(memory.recent(), u("• A\n• B"));
    memory.remember(AssistantReply::make(K::Done, u("C")), t0.addSecs(3600));
    EXPECT_EQ(memory.recent(), u("• B\n• C"));

    ActionMemory many;
    for (int i = 1; i <= 13; ++i)
        many.remember(AssistantReply::make(K::Answer, QString::number(i)), t0);
    QStringList expected;
    for (int i = 2; i <= 13; ++i)
        expected.append(u("• ") + QString::number(i));
    EXPECT_EQ(many.recent(), expected.join(u'\n'));

    ActionMemory exact;
    exact.remember(AssistantReply::make(K::Done, QString(220, u'x')), t0);
    EXPECT_EQ(exact.recent(), u("• ") + QString(220, u'x'));
}

// A hit needs the least score or more; a choice is ticked from 0.6 up and
// within 0.01 of the best.
TEST(Search, LeastScoreAndPreselection)
{
    // «молоко» and «молния» share «мол»: a score of 0.5.
    EXPECT_EQ(assistant::searchItems(u("молоко"), QStringList{u("молния")}, 0.5).size(), 1);
    EXPECT_TRUE(assistant::searchItems(u("молоко"), QStringList{u("молния")}, 0.51).isEmpty());
    const struct {
        double score, best;
        bool ticked;
    } cases[] = {{0.6, 0.6, true}, {0.59, 0.59, false}, {1.0, 1.0, true}, {0.995, 1.0, true}, {0.98, 1.0, false}, {0.75, 1.0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(assistant::preselected(c.score, c.best), c.ticked) << c.score << " of " << c.best;
}

// A meeting's length: minutes below an hour, "час" for one, hours and minutes above.
TEST(MeetingTexts, LengthsAndLeadTimesAtTheirEdges)
{
    const std::pair<qint64, const char *> lengths[] = {{1, "1 мин"},      {59, "59 мин"},    {60, "час"},
                                                       {61, "1 ч 1 мин"}, {119, "1 ч 59 мин"}, {120, "2 ч"},
                                                       {1440, "24 ч"}};
    for (const auto &[minutes, text] : lengths)
        EXPECT_EQ(assistant::CalendarMeetings::lengthText(minutes), u(text)) << minutes;
    // Whole days in days, whole hours in hours, anything else in minutes.
    const std::pair<qint64, const char *> leads[] = {
        {1, "1 мин"},       {59, "59 мин"},    {60, "1 час"},      {61, "61 мин"},    {90, "90 мин"},
        {120, "2 часа"},    {240, "4 часа"},   {300, "5 часов"},   {1260, "21 час"},  {1380, "23 часа"},
        {1439, "1439 мин"}, {1440, "1 день"},  {1500, "25 часов"}, {2880, "2 дня"},   {7200, "5 дней"},
        {30240, "21 день"}, {43200, "30 дней"},
    };
    for (const auto &[minutes, text] : leads)
        EXPECT_EQ(assistant::CalendarMeetings::leadTimeText(minutes), u(text)) << minutes;
}

} // namespace

// A task move's words count in their own form or their root, against texts
// with their prefixed words' roots added: a word whole for four letters
// agreeing, half for three.
TEST(Search, RootedWordsFindTheirPrefixedKin)
{
    struct Row {
        const char *query, *text;
        double score;
    };
    const Row rows[] = {
        {"звонок в банк", "Позвонить в банк", 1.0},
        {"позвонить в банк", "Звонок в банк", 1.0},
        {"покупку подарка", "Купить подарок маме", 0.75},
        {"подготовку отчёта", "Подготовить отчёт", 1.0},
        {"отчёт", "Позвонить в банк", 0.0},
        {"", "Позвонить в банк", 0.0},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(RootedQuery(QString::fromUtf8(row.query)).score(SearchKey(withWordRoots(QString::fromUtf8(row.text)))),
                         row.score)
            << row.query << " / " << row.text;
}
