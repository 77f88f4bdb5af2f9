#include "assistant/ComputerCommand.h"

#include "llm/Pending.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A link that lists what it was given, holds a send until told and records each one.
class RecordingLink final : public ComputerLinkPort
{
public:
    QList<ComputerTarget> list;
    std::optional<qsizetype> chosen;
    bool hold = false;
    bool succeeds = true;
    QString errorText;
    Pending<bool> held;
    QList<std::pair<QString, std::optional<QString>>> sends;

    QCoro::Task<void> refresh() override { co_return; }
    QList<ComputerTarget> computers() const override { return list; }
    std::optional<ComputerTarget> selectedComputer() const override
    {
        if (list.isEmpty())
            return std::nullopt;
        return list.value(chosen.value_or(0));
    }
    QCoro::Task<bool> send(QString text, std::optional<QString> id) override
    {
        sends.append({text, id});
        if (hold)
            co_return co_await held;
        co_return succeeds;
    }
    QString error() const override { return errorText; }
};

class ComputerCommandTest : public ::testing::Test
{
protected:
    ComputerCommandTest()
        : command([this] { return link; }, [this](const QString &icon, const QString &text) { notices.append({icon, text}); })
    {
        link->list = {{u("mac-1"), u("Рабочий")}, {u("mac-2"), u("Домашний")}};
        link->chosen = 1;
    }
    AssistantReply offer(const char *text) { return QCoro::waitFor(command.offer(u(text))); }
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>();
    QList<std::pair<QString, QString>> notices;
    ComputerCommand command;
};

TEST_F(ComputerCommandTest, NoComputerIsAFailureAndSendsNothing)
{
    link->list.clear();
    const auto r = offer("поправь вёрстку на главной");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, u("Компьютер не подключён"));
    EXPECT_TRUE(link->sends.isEmpty());
    ComputerCommand none({}, {});
    EXPECT_EQ(QCoro::waitFor(none.offer(u("x"))).title, u("Компьютер не подключён"));
}

// The offer names the computer of the settings and sends nothing by itself.
TEST_F(ComputerCommandTest, TheOfferNamesTheChosenComputer)
{
    const auto r = offer("поправь вёрстку на главной");
    ASSERT_EQ(r.kind, K::Choose);
    EXPECT_EQ(r.icon, u("desktopcomputer"));
    EXPECT_EQ(r.title, u("Отправить на «Домашний»: поправь вёрстку на главной?"));
    EXPECT_EQ(r.confirm, u("Отправить"));
    ASSERT_EQ(r.choices.size(), 1);
    EXPECT_EQ(r.choices[0], (AssistantReply::Choice{u("send"), u("поправь вёрстку на главной"), u("Домашний"), true}));
    EXPECT_TRUE(link->sends.isEmpty());
}

// Confirming and waiting sends once to the named computer; any later confirmation finds it spent.
TEST_F(ComputerCommandTest, ConfirmedSendsOnceAndWaits)
{
    const auto r = offer("поправь вёрстку");
    ASSERT_TRUE(r.confirmed && r.apply);
    const auto done = QCoro::waitFor(r.confirmed());
    EXPECT_EQ(done.kind, K::Done);
    EXPECT_EQ(done.icon, u("desktopcomputer"));
    EXPECT_EQ(done.title, u("поправь вёрстку"));
    EXPECT_EQ(done.detail, u("Отправлено на компьютер — ответ в Настройках → Мой компьютер"));
    ASSERT_EQ(link->sends.size(), 1);
    EXPECT_EQ(link->sends[0], (std::pair<QString, std::optional<QString>>{u("поправь вёрстку"), u("mac-2")}));

    EXPECT_EQ(QCoro::waitFor(r.confirmed()).title, u("Уже отправлено"));
    EXPECT_EQ(r.apply({u("send")}), u("Уже отправлено"));
    drain();
    EXPECT_EQ(link->sends.size(), 1);
    EXPECT_TRUE(notices.isEmpty());
}

// The quick path answers before the send ends, tells the outcome as a notice, and also sends once.
TEST_F(ComputerCommandTest, ApplyAnswersAtOnceAndTellsLater)
{
    link->hold = true;
    const auto r = offer("поправь вёрстку");
    EXPECT_EQ(r.apply({u("send")}), u("Отправляю на «Домашний» — ответ в Настройках → Мой компьютер"));
    EXPECT_EQ(r.apply({u("send")}), u("Уже отправлено"));
    EXPECT_EQ(QCoro::waitFor(r.confirmed()).kind, K::Failed);
    EXPECT_EQ(link->sends.size(), 1);
    EXPECT_TRUE(notices.isEmpty());
    link->held.resolve(true);
    drain();
    EXPECT_EQ(notices, (QList<std::pair<QString, QString>>{{u("desktopcomputer"), u("Отправлено на «Домашний»")}}));
    EXPECT_EQ(link->sends.size(), 1);
}

// Without the tick nothing is sent, and the offer stays open for a ticked confirmation.
TEST_F(ComputerCommandTest, NothingIsSentWithoutTheTick)
{
    const auto r = offer("поправь вёрстку");
    for (const QStringList &picked : {QStringList{}, QStringList{u("other")}})
        EXPECT_EQ(r.apply(picked), u("Ничего не отправлено"));
    drain();
    EXPECT_TRUE(link->sends.isEmpty());
    r.apply({u("send")});
    drain();
    EXPECT_EQ(link->sends.size(), 1);
}

TEST_F(ComputerCommandTest, AFailedSendNamesTheLinksError)
{
    struct Case {
        const char *error;
        const char *title;
    };
    for (const Case &c : {Case{"Агент не отвечает", "Агент не отвечает"}, Case{"", "Компьютер не подключён"}}) {
        link->sends.clear();
        notices.clear();
        link->succeeds = false;
        link->errorText = u(c.error);
        const auto waited = QCoro::waitFor(offer("задача").confirmed());
        EXPECT_EQ(waited.kind, K::Failed);
        EXPECT_EQ(waited.title, u(c.title));
        offer("задача").apply({u("send")});
        drain();
        EXPECT_EQ(notices, (QList<std::pair<QString, QString>>{{u("exclamationmark.triangle"), u(c.title)}}));
        EXPECT_EQ(link->sends.size(), 2);
    }
}

// A confirmation after the command is gone sends nothing.
TEST_F(ComputerCommandTest, AGoneCommandSendsNothing)
{
    auto owned = std::make_unique<ComputerCommand>([this] { return link; }, ComputerCommand::Notice{});
    const auto r = QCoro::waitFor(owned->offer(u("задача")));
    owned.reset();
    EXPECT_EQ(QCoro::waitFor(r.confirmed()).title, u("Не отправилось"));
    EXPECT_TRUE(link->sends.isEmpty());
}

} // namespace
