#include "assistant/CommandSheetModel.h"

#include "kit/MarkStage.h"
#include "kit/Navigation.h"
#include "llm/Pending.h"
#include "platform/Clock.h"
#include "support/ScriptedRecogniser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;
using Stop = test::ScriptedRecogniser::Stop;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

bool markListening() { return MarkStage::shared()->property("listening").toBool(); }

class CommandSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nav.openSheet(AppSheet::Kind::Pick);
        sheet.setNav(&nav);
        sheet.setRunner([this](QString text) -> QCoro::Task<AssistantReply> {
            asked << text;
            if (hold) {
                Pending<AssistantReply> wait;
                pending.append(wait);
                co_return co_await wait;
            }
            co_return reply;
        });
        sheet.setRecorder([this](VoiceKind kind) -> QCoro::Task<bool> {
            recorded << kind;
            co_return recordingStarts;
        });
    }
    void open()
    {
        sheet.setActive(true);
        sheet.appear();
    }
    quint64 lastToken() const { return ear->starts.back().token; }
    // Says the words and lets the 1.6 s of silence end the command.
    void say(const QString &words)
    {
        ASSERT_TRUE(sheet.ear()->listening());
        ear->partial(lastToken(), words);
        clock->advance(1900);
    }

    ScopedVirtualClock clock;
    std::shared_ptr<test::ScriptedRecogniser> ear = std::make_shared<test::ScriptedRecogniser>();
    Navigation nav;
    CommandSheetModel sheet{ear};
    AssistantReply reply;
    bool hold = false;
    QList<Pending<AssistantReply>> pending;
    QStringList asked;
    QList<VoiceKind> recorded;
    bool recordingStarts = true;
};

AssistantReply doneWithUndo(std::function<bool()> undo)
{
    AssistantReply r = AssistantReply::make(K::Done, u("Напоминание создано"), u("завтра в 10:00"));
    r.icon = QStringLiteral("bell");
    r.undo = std::move(undo);
    return r;
}

TEST_F(CommandSheetTest, OpensListeningWithTheHintWordsAndLightsTheMark)
{
    ear->holdStarts = true;
    open();
    // Starting counts as listening from the first frame.
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    EXPECT_TRUE(sheet.micActive());
    EXPECT_EQ(sheet.listeningTitle(), u("Слушаю"));
    EXPECT_TRUE(markListening());
    ASSERT_EQ(ear->starts.size(), 1);
    EXPECT_EQ(ear->starts[0].hints, (QStringList{u("встречу"), u("заметку"), u("совещание"), u("напомни"), u("поручи")}));
    EXPECT_EQ(CommandSheetModel::hintWords(true),
              (QStringList{"meeting", "note", "remind me", "add a task", "delegate", "cancel", "open"}));
    ear->release(1);
    EXPECT_TRUE(sheet.ear()->listening());
    EXPECT_FALSE(sheet.starting());
    EXPECT_EQ(sheet.markLabel(), u("Готово"));
}

TEST_F(CommandSheetTest, WithoutRecognitionItSaysSoAndTheMarkStaysDark)
{
    ear->isAvailable = false;
    open();
    EXPECT_FALSE(sheet.micActive());
    EXPECT_FALSE(markListening());
    EXPECT_EQ(sheet.listeningTitle(), u("Нажмите и скажите"));
    EXPECT_EQ(sheet.ear()->error(), u("Распознавание речи сейчас недоступно"));
    EXPECT_EQ(sheet.markLabel(), u("Сказать ещё"));
    // A tap asks again, which clears the message while it starts.
    ear->isAvailable = true;
    sheet.tapMark();
    EXPECT_TRUE(sheet.ear()->listening());
    EXPECT_EQ(sheet.ear()->error(), QString());
}

TEST_F(CommandSheetTest, SilenceFailsWithoutRunningACommand)
{
    open();
    clock->advance(8249);
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    clock->advance(1);
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Failed);
    EXPECT_EQ(sheet.message(), u("Ничего не расслышал — скажите ещё раз"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(markListening());
}

TEST_F(CommandSheetTest, HeardWordsGoToTheEngineAndThinkMeanwhile)
{
    hold = true;
    open();
    say(u("напомни завтра в десять позвонить в банк"));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Thinking);
    EXPECT_EQ(sheet.heard(), u("напомни завтра в десять позвонить в банк"));
    EXPECT_EQ(asked, QStringList{u("напомни завтра в десять позвонить в банк")});
    ASSERT_EQ(pending.size(), 1);
    pending[0].resolve(doneWithUndo([] { return true; }));
    ASSERT_TRUE(test::waitFor([&] { return sheet.phase() == CommandSheetModel::Done; }));
    EXPECT_EQ(sheet.icon(), QStringLiteral("bell"));
    EXPECT_EQ(sheet.title(), u("Напоминание создано"));
    EXPECT_EQ(sheet.detail(), u("завтра в 10:00"));
    EXPECT_TRUE(sheet.canUndo());
}

TEST_F(CommandSheetTest, EachReplyKindHasItsPhase)
{
    AssistantReply two = AssistantReply::make(K::Choose, u("Что отменить?"));
    two.choices = {{"a", u("Встреча"), {}, true}, {"b", u("Звонок"), {}, false}, {"c", u("Обед"), {}, true}};
    AssistantReply person = AssistantReply::make(K::Choose, u("Какой Роман?"));
    person.pickPerson = [](const QString &) { return AssistantReply(); };
    struct Case {
        AssistantReply reply;
        CommandSheetModel::Phase phase;
        AppSheet::Kind sheetAfter;
    };
    const QList<Case> cases = {
        {AssistantReply::make(K::Answer, u("Сегодня две встречи")), CommandSheetModel::Answer, AppSheet::Kind::Pick},
        {AssistantReply::failed(u("Не понял")), CommandSheetModel::Failed, AppSheet::Kind::Pick},
        {AssistantReply::make(K::Left, u("Открываю")), CommandSheetModel::Thinking, AppSheet::Kind::None},
        {two, CommandSheetModel::Choose, AppSheet::Kind::Pick},
        {person, CommandSheetModel::Person, AppSheet::Kind::Pick},
    };
    open();
    for (const Case &c : cases) {
        nav.openSheet(AppSheet::Kind::Pick);
        reply = c.reply;
        sheet.listenAgain();
        say(u("что у меня сегодня"));
        EXPECT_EQ(sheet.phase(), c.phase) << c.reply.title.toStdString();
        EXPECT_EQ(nav.sheet().kind, c.sheetAfter);
    }
    // The answer keeps the question, the failure its message.
    reply = AssistantReply::make(K::Answer, u("Сегодня две встречи"));
    sheet.listenAgain();
    say(u("что у меня сегодня"));
    EXPECT_EQ(sheet.question(), u("что у меня сегодня"));
    EXPECT_EQ(sheet.answer(), u("Сегодня две встречи"));
    reply = two;
    sheet.listenAgain();
    say(u("отмени"));
    EXPECT_EQ(sheet.picked(), (QSet<QString>{"a", "c"}));
}

// A note started by the command puts the recording sheet up in this one's
// place; the handed-over reply then leaves it there.
TEST_F(CommandSheetTest, AHandOverKeepsTheSheetTheCommandPutUp)
{
    sheet.setRunner([this](QString) -> QCoro::Task<AssistantReply> {
        nav.openSheet(AppSheet::Kind::Voice);
        co_return AssistantReply::make(K::Left, u("Записываю заметку"));
    });
    open();
    say(u("запиши заметку"));
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::Voice);
}

TEST_F(CommandSheetTest, UndoRunsOnceAndListensAgain)
{
    int undone = 0;
    reply = doneWithUndo([&] { ++undone; return true; });
    open();
    say(u("напомни позвонить"));
    ASSERT_EQ(sheet.phase(), CommandSheetModel::Done);
    const qsizetype starts = ear->starts.size();
    sheet.undoLast();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(nav.notice().icon, QStringLiteral("arrow.uturn.backward"));
    EXPECT_EQ(nav.notice().text, u("Отменено"));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    EXPECT_EQ(ear->starts.size(), starts + 1);
    EXPECT_FALSE(sheet.hasUndo());
    sheet.undoLast(); // nothing left to undo
    EXPECT_EQ(undone, 1);
}

TEST_F(CommandSheetTest, AnUndoThatFailedSaysSoAndKeepsTheResult)
{
    int tried = 0;
    reply = doneWithUndo([&] { ++tried; return false; });
    open();
    say(u("напомни позвонить"));
    const qsizetype starts = ear->starts.size();
    sheet.undoLast();
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(nav.notice().text, u("Не получилось отменить"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Done);
    EXPECT_EQ(sheet.title(), u("Напоминание создано"));
    EXPECT_FALSE(sheet.canUndo());
    EXPECT_EQ(ear->starts.size(), starts);
}

TEST_F(CommandSheetTest, TheMarkEndsTheCommandOrListensAgain)
{
    reply = doneWithUndo([] { return true; });
    open();
    ear->partial(lastToken(), u("позвони маме"));
    sheet.tapMark(); // ends now, without waiting for the silence
    EXPECT_EQ(asked, QStringList{u("позвони маме")});
    ASSERT_EQ(sheet.phase(), CommandSheetModel::Done);
    sheet.tapMark(); // in a result: listens again and gives the undo up
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    EXPECT_FALSE(sheet.hasUndo());
    EXPECT_TRUE(sheet.ear()->listening());
}

TEST_F(CommandSheetTest, ExamplesTurnEvery3point4Seconds)
{
    ear->holdStarts = true; // the block stays on screen
    open();
    EXPECT_EQ(sheet.example(), u("«Назначь встречу с Романом 17-го в 13:00»"));
    clock->advance(3399);
    EXPECT_EQ(sheet.hintIndex(), 0);
    clock->advance(1);
    EXPECT_EQ(sheet.example(), u("«Сделай заметку»"));
    clock->advance(6 * 3400);
    EXPECT_EQ(sheet.hintIndex(), 7);
    EXPECT_EQ(sheet.example(), u("«Назначь встречу с Романом 17-го в 13:00»"));
}

TEST_F(CommandSheetTest, SwitchedOffLongerThanResetTimeStartsAfresh)
{
    struct Case {
        qint64 offMs;
        bool reset;
    };
    for (const Case &c : {Case{599, false}, Case{600, true}}) {
        SCOPED_TRACE(c.offMs);
        ear->holdStarts = true;
        sheet.setActive(true);
        sheet.appear();
        clock->advance(3400); // hintIndex 1
        AssistantReply choose = AssistantReply::make(K::Choose, u("Что?"));
        choose.choices = {{"a", u("А"), {}, true}};
        sheet.applyReply(choose, {});
        const quint64 generation = sheet.ear()->generation();
        sheet.setActive(false);
        EXPECT_GT(sheet.ear()->generation(), generation);
        EXPECT_FALSE(markListening());
        clock->advance(c.offMs);
        sheet.setActive(true);
        EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
        EXPECT_EQ(sheet.choice().has_value(), !c.reset);
        EXPECT_EQ(sheet.picked().isEmpty(), c.reset);
        EXPECT_EQ(sheet.hintIndex(), c.reset ? 0 : 1);
        sheet.setActive(false);
        clock->advance(1000);
    }
}

TEST_F(CommandSheetTest, ClosingTheSheetStopsTheMicrophone)
{
    open();
    ASSERT_TRUE(sheet.ear()->listening());
    nav.closeSheet();
    EXPECT_FALSE(sheet.ear()->listening());
    EXPECT_EQ(ear->stops, (QList<Stop>{{1, true}}));
    EXPECT_FALSE(markListening());
    // Open again: listens anew.
    nav.openSheet(AppSheet::Kind::Pick);
    EXPECT_TRUE(sheet.ear()->listening());
    EXPECT_EQ(ear->starts.size(), 2);
}

TEST_F(CommandSheetTest, QuickActionsRecordOrType)
{
    open();
    sheet.startNote();
    EXPECT_EQ(ear->stops, (QList<Stop>{{1, false}}));
    EXPECT_EQ(recorded, QList<VoiceKind>{VoiceKind::Note});
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::Voice);

    // A recording that does not start leaves the sheet, its listener stopped.
    nav.openSheet(AppSheet::Kind::Pick);
    recordingStarts = false;
    ASSERT_TRUE(sheet.ear()->listening());
    sheet.startMeeting();
    EXPECT_EQ(recorded.back(), VoiceKind::Meeting);
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::Pick);
    EXPECT_FALSE(sheet.ear()->listening());
    EXPECT_FALSE(sheet.micActive());

    sheet.tapMark();
    ASSERT_TRUE(sheet.ear()->listening());
    sheet.switchToTyping();
    EXPECT_EQ(ear->stops.back(), (Stop{lastToken(), true}));
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::None);
    clock->advance(449);
    EXPECT_FALSE(nav.askOpen());
    clock->advance(1);
    EXPECT_TRUE(nav.askOpen());
}

TEST_F(CommandSheetTest, ConfirmingAppliesExactlyTheTickedChoices)
{
    QList<QStringList> applied;
    AssistantReply r = AssistantReply::make(K::Choose, u("Какие задачи закрыть?"));
    for (const char *id : {"1", "2", "3", "4", "5"})
        r.choices.append({id, u("Задача ") + id, {}, QByteArray(id) == "1"});
    r.confirm = u("Закрыть");
    r.apply = [&](const QStringList &picked) {
        applied << picked;
        return u("Закрыл 3 задачи");
    };
    sheet.applyReply(r, u("закрой задачи"));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Choose);
    EXPECT_TRUE(sheet.canConfirm());
    EXPECT_EQ(sheet.confirmLabel(), u("Закрыть"));
    sheet.toggleChoice("1");
    EXPECT_FALSE(sheet.canConfirm());
    for (const char *id : {"2", "4", "5"})
        sheet.toggleChoice(id);
    sheet.confirmChoice();
    ASSERT_EQ(applied.size(), 1);
    QStringList got = applied[0];
    got.sort();
    EXPECT_EQ(got, (QStringList{"2", "4", "5"}));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Done);
    EXPECT_EQ(sheet.icon(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(sheet.title(), u("Закрыл 3 задачи"));
    EXPECT_EQ(sheet.detail(), QString());
    EXPECT_FALSE(sheet.canUndo());
}

TEST_F(CommandSheetTest, DecliningAChoiceListensAgain)
{
    open();
    sheet.applyReply(AssistantReply::make(K::Choose, u("Что?")), {});
    const qsizetype starts = ear->starts.size();
    sheet.ear()->stop(true);
    sheet.declineChoice();
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    EXPECT_EQ(ear->starts.size(), starts + 1);
}

TEST_F(CommandSheetTest, APersonPickWithNoCandidatesOffersTheNewPerson)
{
    QStringList handed;
    AssistantReply r = AssistantReply::make(K::Choose, u("Какой Роман?"));
    r.pickPerson = [&](const QString &id) {
        handed << id;
        return AssistantReply::make(K::Answer, u("Добавил Романа"));
    };
    sheet.applyReply(r, u("встреча с Романом"));
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Person);
    EXPECT_EQ(sheet.personTitle(), u("Какой Роман?"));
    const QVariantList rows = sheet.persons();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value("id"), QStringLiteral("new"));
    EXPECT_EQ(rows[0].toMap().value("name"), u("Новый человек"));
    EXPECT_EQ(rows[0].toMap().value("hint"), u("добавить в знакомства"));
    sheet.choosePerson("new");
    EXPECT_EQ(handed, QStringList{"new"});
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Answer);
    EXPECT_EQ(sheet.question(), QString()); // applied with an empty question
}

TEST_F(CommandSheetTest, NotThatOneReopensThePickAndCancelGoesBack)
{
    open();
    const qsizetype starts = ear->starts.size();
    AssistantReply r = AssistantReply::make(K::Done, u("Встреча назначена"), u("с Романом Ким"));
    r.who = AssistantReply::PersonPick{"acc:roman", u("Роман Ким"), QStringLiteral("roman"), u("в Дунмаре")};
    r.whoOptions = {*r.who, {"doc:2", u("Роман Лебедев"), std::nullopt, u("знакомство")}};
    r.pickPerson = [](const QString &) { return AssistantReply(); };
    sheet.applyReply(r, u("встреча с Романом"));
    EXPECT_EQ(sheet.whoCard().value("shown"), true);
    EXPECT_EQ(sheet.whoCard().value("name"), u("Роман Ким"));
    EXPECT_EQ(sheet.whoCard().value("account"), QStringLiteral("roman"));

    sheet.reopenPersonPick();
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Person);
    EXPECT_EQ(sheet.personTitle(), u("Кого вы имели в виду?"));
    const QVariantList rows = sheet.persons();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap().value("checked"), true);
    EXPECT_EQ(rows[1].toMap().value("checked"), false);
    EXPECT_EQ(rows[1].toMap().value("initials"), u("РЛ"));
    EXPECT_EQ(rows[2].toMap().value("id"), QStringLiteral("new"));

    sheet.cancelPersonPick();
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Done);
    EXPECT_EQ(sheet.title(), u("Встреча назначена"));
    EXPECT_EQ(sheet.whoCard().value("shown"), true);
    EXPECT_EQ(ear->starts.size(), starts);

    // From a choose reply, "Не надо" listens again.
    AssistantReply which = AssistantReply::make(K::Choose, u("Какой Роман?"));
    which.pickPerson = [](const QString &) { return AssistantReply(); };
    sheet.applyReply(which, {});
    sheet.ear()->stop(true);
    sheet.cancelPersonPick();
    EXPECT_EQ(sheet.phase(), CommandSheetModel::Listening);
    EXPECT_EQ(ear->starts.size(), starts + 1);
}

TEST(PersonPickAvatar, InitialsOfTheFirstTwoWords)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"отдел продаж", "ОП"},
        {"-анна ким", "АК"},
        {"  ", "?"},
        {"", "?"},
        {"7 отдел продаж", "О"},
        {"Роман", "Р"},
        {"мария  анна  петрова", "МА"},
        {"«ромашка» ооо", "РО"},
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(CommandSheetModel::initials(u(name)), u(initials)) << name;
}

} // namespace
