#include "mascot/MascotJokeWriter.h"

#include "mascot/DeskLaptop.h"
#include "mascot/MascotLife.h"

#include "kit/Formatters.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTranslator>

using namespace dunmar;

namespace {

using Kind = MascotJokeWriter::Kind;
using Line = MascotJokeWriter::DialogueLine;
using Dialogue = MascotJokeWriter::Dialogue;

class JokeWriter : public ::testing::Test
{
protected:
    SettingsSuite *settings() { return SettingsSuite::standard(); }
    void setStock(const QString &kind, const QStringList &items, const QString &key = QStringLiteral("mascotStock"))
    {
        QVariantMap stock = settings()->mapValue(key).value_or(QVariantMap());
        stock.insert(kind, items);
        settings()->setValue(key, stock);
    }
    QList<int> positions(const QString &key) const
    {
        QList<int> out;
        for (const QVariant &v : SettingsSuite::standard()->listValue(key).value_or(QVariantList()))
            out << v.toInt();
        return out;
    }
    static QStringList textsOf(const Dialogue &d)
    {
        QStringList out;
        for (const Line &l : d)
            out << l.text;
        return out;
    }

    test::ScopedHome home;
    MascotJokeWriter writer{SettingsSuite::standard()};
};

} // namespace

TEST_F(JokeWriter, TheBuiltInListsHoldTheirCountsOfDistinctLines)
{
    const struct {
        const char *name;
        QStringList lines;
        int count;
    } lists[] = {
        {"solo", MascotJokeWriter::soloLines(), 36},
        {"nightSolo", MascotJokeWriter::nightSoloLines(), 15},
        {"nightMessages", MascotJokeWriter::nightMessagesLines(), 5},
        {"nightAssistant", MascotJokeWriter::nightAssistantLines(), 4},
        {"nightBob", MascotJokeWriter::nightBobLines(), 4},
        {"remarkEmpty", MascotJokeWriter::remarkEmptyLines(), 3},
        {"remarkMany", MascotJokeWriter::remarkManyLines(), 3},
        {"unread", MascotJokeWriter::unreadLines(4), 3},
        {"listenMorning", MascotJokeWriter::listenMorningLines(), 2},
        {"listenNight", MascotJokeWriter::listenNightLines(), 2},
        {"listenDay", MascotJokeWriter::listenDayLines(), 5},
    };
    for (const auto &list : lists) {
        EXPECT_EQ(list.lines.size(), list.count) << list.name;
        QSet<QString> forms;
        for (const QString &line : list.lines)
            forms.insert(MascotJokeWriter::normalized(line));
        EXPECT_EQ(forms.size(), list.count) << list.name << ": two lines are one";
    }
    EXPECT_EQ(MascotJokeWriter::soloLines().first(), QStringLiteral("Кофе — это не напиток. Это план на день в жидком виде"));
    EXPECT_EQ(MascotJokeWriter::unreadLines(7),
              (QStringList{"Вам написали! Ответьте", "7 непрочитанных. Ждут!", "Ответьте людям, а?"}));
}

TEST_F(JokeWriter, DialoguesAlternateTheirSpeakersFromTheGivenFirstOne)
{
    // (first line, number of lines, first speaker) of every built-in dialogue.
    const struct {
        const char *first;
        int lines;
        int speaker;
    } friends[] = {{"Пс! Нажми на мой ноутбук", 3, 2},
                   {"Он знает, что ноутбук нажимается?", 3, 0},
                   {"Я спрятал его задачи в архив", 3, 2},
                   {"Скажем ему, что сегодня суббота?", 4, 0},
                   {"Оставил тебе кофе на клавиатуре", 3, 2},
                   {"С кем ты всё переписываешься?", 4, 0},
                   {"Он на нас смотрит", 3, 2},
                   {"Научу его закрывать мне ноутбук?", 3, 2},
                   {"Он опять без сообщений", 4, 0},
                   {"Смотри, он опять открыл двадцать вкладок", 3, 2},
                   {"Эй, он опять игнорирует наши сообщения!", 3, 2}},
      bob[] = {{"Привет. Я Zer Ero. Самый умный в этом Дунмаре", 5, 3},
               {"Я посчитал ваш день. Он получится отличным", 3, 3},
               {"Боб, а ты правда самый умный?", 5, 0},
               {"Сводка готова. Можно хлопать", 4, 3},
               {"Кто не прочитал сводку — тот не Боб", 3, 3},
               {"Боб, скажи что-нибудь умное", 4, 0},
               {"Сегодня сводка дня просто блестящая!", 4, 3},
               {"Я обработал все задачи с такой скоростью!", 4, 3}};
    const auto check = [](const QList<Dialogue> &built, const auto &table, int guest) {
        ASSERT_EQ(built.size(), qsizetype(std::size(table)));
        for (size_t i = 0; i < std::size(table); ++i) {
            const Dialogue &d = built[qsizetype(i)];
            ASSERT_EQ(d.size(), table[i].lines) << table[i].first;
            EXPECT_EQ(d.first().text, QString::fromUtf8(table[i].first));
            int speaker = table[i].speaker;
            for (const Line &l : d) {
                EXPECT_EQ(l.speaker, speaker) << table[i].first;
                speaker = speaker == 0 ? guest : 0;
            }
        }
    };
    check(MascotJokeWriter::friendsDialogues(), friends, 2);
    check(MascotJokeWriter::bobDialogues(), bob, 3);

    EXPECT_EQ(MascotJokeWriter::friendsDialogues()[1],
              (Dialogue{{0, "Он знает, что ноутбук нажимается?"}, {2, "Тсс! Это секрет"}, {0, "Уже нет"}}));
    EXPECT_EQ(MascotJokeWriter::friendsDialogues()[3],
              (Dialogue{{0, "Скажем ему, что сегодня суббота?"},
                        {2, "Он проверит календарь"},
                        {0, "А он не подключён!"},
                        {2, "Коварно"}}));
    EXPECT_EQ(MascotJokeWriter::bobDialogues()[0],
              (Dialogue{{3, "Привет. Я Zer Ero. Самый умный в этом Дунмаре"},
                        {0, "Бо…"},
                        {3, "Боб!"},
                        {0, "Бо-о-об"},
                        {3, "Вот. Учись"}}));
}

TEST_F(JokeWriter, ThirtySixSoloLinesComeOnceEachThenTheCycleStartsAgain)
{
    const QStringList builtIns = MascotJokeWriter::soloLines();
    QSet<QString> seen;
    for (int i = 0; i < 36; ++i) {
        const QString line = writer.nextLine(Kind::solo, builtIns);
        EXPECT_TRUE(builtIns.contains(line));
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), 36);
    EXPECT_EQ(positions("jokes.solo").size(), 36);
    EXPECT_TRUE(builtIns.contains(writer.nextLine(Kind::solo, builtIns)));
    EXPECT_EQ(positions("jokes.solo").size(), 1);
    // Built-in lines are said too.
    EXPECT_EQ(writer.saidLines().size(), 37);
}

TEST_F(JokeWriter, CloudItemsComeFirstInOrderAndTwoSpellingsOfOneLineAreOne)
{
    setStock("solo", {"Привет, мир!", "привет мир", "Второй выход"});
    const QStringList builtIns = MascotJokeWriter::soloLines();
    EXPECT_EQ(writer.nextLine(Kind::solo, builtIns), QStringLiteral("Привет, мир!"));
    EXPECT_EQ(writer.nextLine(Kind::solo, builtIns), QStringLiteral("Второй выход"));
    EXPECT_TRUE(builtIns.contains(writer.nextLine(Kind::solo, builtIns)));
    EXPECT_EQ(writer.freshCount(Kind::solo), 0);
    // Another kind's stock is its own.
    EXPECT_TRUE(MascotJokeWriter::nightSoloLines().contains(
        writer.nextLine(Kind::nightSolo, MascotJokeWriter::nightSoloLines())));
}

TEST_F(JokeWriter, NormalizedKeepsLowerCaseLettersAndDigitsOnly)
{
    const struct {
        QString text;
        QString form;
    } cases[] = {
        {"Привет, мир!", "приветмир"},
        {"привет мир", "приветмир"},
        {"Ёлка 2026 🎄!", "ёлка2026"},
        {"ÀB-c_d", "àbcd"},
        {"  … !!! ", ""},
        {"", ""},
        {"٣ кота", "٣кота"},
        {"Tab\tand\nbreak", "tabandbreak"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MascotJokeWriter::normalized(c.text), c.form) << c.text.toStdString();
}

TEST_F(JokeWriter, ParsesCloudDialoguesByTheFirstBar)
{
    const struct {
        QString text;
        Kind kind;
        Dialogue lines;
    } cases[] = {
        {"a|Раз\nb|Два", Kind::friends, {{2, "Раз"}, {0, "Два"}}},
        {"a|Раз\nb|Два", Kind::bob, {{3, "Раз"}, {0, "Два"}}},
        {"a|Раз\nb|Два", Kind::talk, {{1, "Раз"}, {0, "Два"}}},
        {"a|Раз\nb|Два", Kind::solo, {{0, "Раз"}, {0, "Два"}}},
        {"A|Раз\nb|Два", Kind::friends, {{0, "Раз"}, {0, "Два"}}},
        {" a|Раз", Kind::friends, {{0, "Раз"}}},
        {"a| Раз |x", Kind::friends, {{2, " Раз |x"}}},
        {"\n\na|Раз\n\n", Kind::friends, {{2, "Раз"}}},
        {"|Раз\nРаз|\nРаз\na|", Kind::friends, {}},
        {"", Kind::friends, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MascotJokeWriter::parseDialogue(c.text, c.kind), c.lines) << c.text.toStdString();
}

TEST_F(JokeWriter, ACloudDialogueNeedsTwoLinesAndNoneOfThemSaid)
{
    const QList<Dialogue> builtIns = MascotJokeWriter::friendsDialogues();
    setStock("friends", {"a|Раз", "a|Раз\nb|Два", "a|Три\nb|Раз!"});
    EXPECT_EQ(writer.nextDialogue(Kind::friends, builtIns), (Dialogue{{2, "Раз"}, {0, "Два"}}));
    EXPECT_EQ(writer.saidLines(), (QStringList{"раз", "два"}));
    // The third item holds a said line; the first is too short: built-ins follow.
    EXPECT_TRUE(builtIns.contains(writer.nextDialogue(Kind::friends, builtIns)));
    EXPECT_EQ(writer.freshCount(Kind::friends), 0);
}

TEST_F(JokeWriter, AfterTheBuiltInClapACloudClapIsSkipped)
{
    const QList<Dialogue> builtIns = MascotJokeWriter::bobDialogues();
    // Every position but the clapping one was used.
    settings()->setValue("jokes.bob", QVariantList{0, 1, 2, 4, 5, 6, 7});
    const Dialogue clap = writer.nextDialogue(Kind::bob, builtIns);
    ASSERT_EQ(clap, builtIns[3]);
    EXPECT_TRUE(textsOf(clap).contains("Хлоп"));

    setStock("bob", {"a|Бис\nb|Хлоп!"});
    EXPECT_EQ(writer.freshCount(Kind::bob), 0);
    EXPECT_TRUE(builtIns.contains(writer.nextDialogue(Kind::bob, builtIns)));
}

TEST_F(JokeWriter, TheChatListRemarkGoesByUnreadThenRooms)
{
    const struct {
        int rooms;
        int unread;
        QStringList from; // empty: no remark
    } cases[] = {
        {0, 5, MascotJokeWriter::unreadLines(5)}, {0, 2, MascotJokeWriter::remarkEmptyLines()},
        {4, 2, {}},                               {5, 0, MascotJokeWriter::remarkManyLines()},
        {4, 3, MascotJokeWriter::unreadLines(3)}, {1, 0, {}},
        {12, 0, MascotJokeWriter::remarkManyLines()},
    };
    for (const auto &c : cases) {
        const auto remark = writer.messagesRemark(c.rooms, c.unread);
        if (c.from.isEmpty())
            EXPECT_FALSE(remark) << c.rooms << " " << c.unread;
        else
            EXPECT_TRUE(remark && c.from.contains(*remark)) << c.rooms << " " << c.unread;
    }
}

TEST_F(JokeWriter, TheListeningLineFollowsNightAndHour)
{
    const QStringList day = MascotJokeWriter::listenDayLines();
    const QStringList morning = MascotJokeWriter::listenMorningLines();
    const QStringList night = MascotJokeWriter::listenNightLines();
    const QString lunch = MascotJokeWriter::listenLunchLine();
    int lunches = 0;
    for (int i = 0; i < 300; ++i) {
        EXPECT_TRUE(day.contains(MascotJokeWriter::listeningLine(false, 11)));
        EXPECT_TRUE(day.contains(MascotJokeWriter::listeningLine(false, 15)));
        EXPECT_TRUE(morning.contains(MascotJokeWriter::listeningLine(false, 10)));
        EXPECT_TRUE(morning.contains(MascotJokeWriter::listeningLine(false, 0)));
        for (int hour : {3, 10, 13, 20})
            EXPECT_TRUE(night.contains(MascotJokeWriter::listeningLine(true, hour)));
        const QString noon = MascotJokeWriter::listeningLine(false, 13);
        EXPECT_TRUE(noon == lunch || day.contains(noon));
        lunches += noon == lunch ? 1 : 0;
    }
    // A third of the lunch hours: 100 expected of 300, never near none or all.
    EXPECT_GT(lunches, 40);
    EXPECT_LT(lunches, 180);
}

TEST_F(JokeWriter, PickIndexKeepsPositionsUntilTheListRunsOut)
{
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(writer.pickIndex("one", 1), 0);
        EXPECT_EQ(writer.pickIndex("none", 0), 0);
    }
    // A malformed memory is an empty one.
    for (const QVariant &bad : {QVariant("1,2"), QVariant(QVariantList{1, "2"}), QVariant(3)}) {
        settings()->setValue("jokes.list", bad);
        const int pick = writer.pickIndex("list", 3);
        EXPECT_TRUE(pick >= 0 && pick < 3);
        EXPECT_EQ(positions("jokes.list"), QList<int>{pick});
    }
    // Positions kept for a longer list count towards the reset of a shorter
    // one: after two of four and a stale one, the next pick starts afresh.
    settings()->setValue("jokes.list", QVariantList{0, 1, 9});
    const int third = writer.pickIndex("list", 4);
    EXPECT_TRUE(third == 2 || third == 3) << third;
    EXPECT_EQ(positions("jokes.list"), (QList<int>{0, 1, third, 9}));
    const int fresh = writer.pickIndex("list", 4);
    EXPECT_TRUE(fresh >= 0 && fresh < 4);
    EXPECT_EQ(positions("jokes.list"), QList<int>{fresh});
}

TEST_F(JokeWriter, TheSaidListKeepsTheNewestThreeThousand)
{
    const struct {
        int before;
        QStringList added;
        QString oldest;
    } cases[] = {
        {2999, {"Раз"}, "s0"},
        {3000, {"Раз"}, "s1"},
        {2999, {"Раз", "Два", "Раз"}, "s2"},
        {10, {"Раз"}, "s0"},
    };
    for (const auto &c : cases) {
        QStringList said;
        for (int i = 0; i < c.before; ++i)
            said << QStringLiteral("s%1").arg(i);
        settings()->setValue("jokesSaid", said);
        writer.markSaid(c.added);
        const QStringList now = writer.saidLines();
        EXPECT_EQ(now.size(), std::min(3000, c.before + int(c.added.size()))) << c.before;
        EXPECT_EQ(now.first(), c.oldest) << c.before;
        EXPECT_EQ(now.last(), MascotJokeWriter::normalized(c.added.last()));
    }
}

TEST_F(JokeWriter, EnglishKeepsItsOwnKeys)
{
    const struct {
        bool english;
        const char *said;
        const char *positions;
        const char *stock;
        const char *other;
    } cases[] = {
        {false, "jokesSaid", "jokes.solo", "mascotStock", "jokesSaid.en"},
        {true, "jokesSaid.en", "jokes.en.solo", "mascotStock.en", "jokesSaid"},
    };
    for (const auto &c : cases) {
        for (const QString &key : settings()->keys())
            settings()->remove(key);
        writer.setEnglish(c.english);
        EXPECT_EQ(writer.stockAtKey(), c.english ? "mascotStockAt.en" : "mascotStockAt");
        writer.nextLine(Kind::solo, {"Built-in"});
        EXPECT_EQ(positions(c.positions), QList<int>{0});
        EXPECT_EQ(settings()->stringListValue(c.said), QStringList{"builtin"});
        EXPECT_FALSE(settings()->contains(c.other));
        setStock("solo", {"From the cloud"}, c.stock);
        EXPECT_EQ(writer.nextLine(Kind::solo, {"Built-in"}), "From the cloud");
    }
}

TEST_F(JokeWriter, EndOfDayLinesNameTheTime)
{
    EXPECT_EQ(MascotJokeWriter::afterHoursLines("18:00", true),
              (QStringList{"We clocked off at 18:00. Call it a day?",
                           "Officially we finished at 18:00. Unofficially — also yes",
                           "Fun fact: tasks get heavier after 18:00. Shall we wrap up?"}));
    EXPECT_EQ(MascotJokeWriter::afterHoursLines("17:30", false),
              (QStringList{"Рабочий день кончился в 17:30 — может, на сегодня всё?",
                           "В 17:30 мы официально закончили. Неофициально — тоже пора",
                           "После 17:30 задачи становятся тяжелее. Научный факт. Закругляемся?"}));
}

TEST_F(JokeWriter, AStoredValueOfAnotherTypeReadsAsEmpty)
{
    settings()->setValue("jokesSaid", QVariantList{"раз", 2});
    settings()->setValue("mascotStock", "solo");
    EXPECT_TRUE(writer.saidLines().isEmpty());
    EXPECT_TRUE(writer.stockItems(Kind::solo).isEmpty());
    settings()->setValue("mascotStock", QVariantMap{{"solo", "один"}, {"nightSolo", QVariantList{"Сплю", 3}}});
    EXPECT_TRUE(writer.stockItems(Kind::solo).isEmpty());
    EXPECT_TRUE(writer.stockItems(Kind::nightSolo).isEmpty());
    EXPECT_EQ(writer.nextLine(Kind::solo, {"Своя"}), "Своя");
}

TEST_F(JokeWriter, TheSaidListIsSharedWithEveryOtherHandOnTheSettings)
{
    setStock("solo", {"Облачная", "Вторая"});
    MascotJokeWriter other(settings());
    EXPECT_EQ(writer.nextLine(Kind::solo, {"Своя"}), "Облачная");
    EXPECT_EQ(other.nextLine(Kind::solo, {"Своя"}), "Вторая");
    EXPECT_EQ(writer.freshCount(Kind::solo), 0);
    settings()->remove("jokesSaid");
    EXPECT_EQ(writer.freshCount(Kind::solo), 2);
    EXPECT_EQ(writer.nextLine(Kind::solo, {"Своя"}), "Облачная");
}

// The lists are built in Russian here (no translation is installed); the
// English table has a form for each of their texts.
TEST_F(JokeWriter, EveryBuiltInTextHasItsEnglishForm)
{
    QTranslator english;
    ASSERT_TRUE(english.load(englishTranslationPath()));
    QStringList texts = MascotJokeWriter::soloLines() + MascotJokeWriter::nightSoloLines()
                        + MascotJokeWriter::nightMessagesLines() + MascotJokeWriter::nightAssistantLines()
                        + MascotJokeWriter::nightBobLines() + MascotJokeWriter::remarkEmptyLines()
                        + MascotJokeWriter::remarkManyLines() + MascotJokeWriter::listenMorningLines()
                        + MascotJokeWriter::listenNightLines() + MascotJokeWriter::listenDayLines()
                        + QStringList{MascotJokeWriter::listenLunchLine(), "Вам написали! Ответьте",
                                      "%lld непрочитанных. Ждут!", "Ответьте людям, а?"};
    for (const auto &dialogues : {MascotJokeWriter::friendsDialogues(), MascotJokeWriter::bobDialogues()})
        for (const Dialogue &d : dialogues)
            texts += textsOf(d);
    EXPECT_EQ(texts.size(), 83 + 36 + 32); // lines, friends 3·8 + 4·3, bob 5·2 + 3·2 + 4·4
    for (const QString &text : texts)
        EXPECT_FALSE(english.translate("Dunmar", text.toUtf8().constData()).isEmpty()) << text.toStdString();
    EXPECT_EQ(english.translate("Dunmar", "Я не ленюсь. Я экономлю заряд"), "I'm not lazy. I'm saving my battery");
    EXPECT_EQ(english.translate("Dunmar", "%lld непрочитанных. Ждут!"), "%lld unread. They're waiting!");
}

// The program says «вы» to the user: no singular pronoun, no singular second-person
// verb, no singular imperative in a line the mascot says to them. Its dialogues with
// another mascot are between the two of them and keep «ты».
TEST(MascotLinesToTheUser, SayVy)
{
    static const QRegularExpression singular(
        QStringLiteral("(?<!\\p{L})(ты|тебе|тебя|тобой|тобою|твой|твоя|твоё|твое|твои|твоего|твоей|твоих|твоим|"
                       "твоими|твою|иди|говори|отдохни|потянись|погаси|побереги|пригласи|ответь|держи|давай|"
                       "мешай|отметь|перезагрузи|спи|смотри|слушай|скажи|напиши|подожди)(?!\\p{L})"
                       "|\\p{L}{2,}(ешь|ёшь|ишь)(ся)?(?!\\p{L})"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const struct {
        const char *name;
        QStringList lines;
    } lists[] = {
        {"solo", MascotJokeWriter::soloLines()},
        {"nightSolo", MascotJokeWriter::nightSoloLines()},
        {"nightMessages", MascotJokeWriter::nightMessagesLines()},
        {"nightAssistant", MascotJokeWriter::nightAssistantLines()},
        {"nightBob", MascotJokeWriter::nightBobLines()},
        {"remarkEmpty", MascotJokeWriter::remarkEmptyLines()},
        {"remarkMany", MascotJokeWriter::remarkManyLines()},
        {"unread", MascotJokeWriter::unreadLines(3)},
        {"afterHours", MascotJokeWriter::afterHoursLines(QStringLiteral("18:00"), false)},
        {"listenMorning", MascotJokeWriter::listenMorningLines()},
        {"listenNight", MascotJokeWriter::listenNightLines()},
        {"listenDay", MascotJokeWriter::listenDayLines()},
        {"dayOff", MascotLife::dayOffLines(false)},
        {"laptopPeek", [] {
             QStringList out;
             for (int n = 1; n <= 8; ++n)
                 if (const auto line = DeskLaptop::peekLine(n))
                     out << *line;
             return out;
         }()},
        {"laptopLeave", {DeskLaptop::leaveLine(300)}},
    };
    int checked = 0;
    for (const auto &list : lists) {
        ASSERT_FALSE(list.lines.isEmpty()) << list.name;
        for (const QString &line : list.lines) {
            const auto m = singular.match(line);
            EXPECT_FALSE(m.hasMatch()) << list.name << ": «" << line.toStdString() << "» says «"
                                       << m.captured(0).toStdString() << "»";
            ++checked;
        }
    }
    EXPECT_GE(checked, 90);
}
