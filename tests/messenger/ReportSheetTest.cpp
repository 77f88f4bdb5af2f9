#include "messenger/ReportSheetModel.h"

#include "kit/Navigation.h"
#include "messenger/BlockList.h"
#include "messenger/ChatOpening.h"
#include "cloud/CloudTestSupport.h"
#include "cloud/SecondClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>
#include <QSignalSpy>

namespace dunmar {
namespace {

using test::CloudFixture;
using report::Reason;

ReportTarget person(std::optional<QString> room = std::nullopt)
{
    return {QStringLiteral("acc-bob"), QStringLiteral("Боб"), room, std::nullopt, std::nullopt};
}
ReportTarget message(std::optional<QString> text)
{
    return {QStringLiteral("acc-bob"), QStringLiteral("Боб"), QStringLiteral("dm:a:b"), QStringLiteral("m-7"), text};
}

TEST(ReportTarget, AttachableTextIsTheTrimmedOpenedText)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QString> attachable;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral(" \n\t "), std::nullopt},
        {QStringLiteral("e2c1:AAAA"), std::nullopt},
        {QStringLiteral("  \ne2c1:AAAA"), std::nullopt},
        {QStringLiteral("\n Купите слона \n"), QStringLiteral("Купите слона")},
        {QStringLiteral("про e2c1: потом"), QStringLiteral("про e2c1: потом")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(message(c.text).attachableText(), c.attachable) << c.text.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(message(std::nullopt).id(), QStringLiteral("acc-bob-m-7"));
    EXPECT_EQ(person().id(), QStringLiteral("acc-bob-"));
    EXPECT_EQ(ReportTarget::fromMap(message(QStringLiteral("x")).toMap()), message(QStringLiteral("x")));
    EXPECT_EQ(ReportTarget::fromMap(person().toMap()), person());
}

TEST(ReportTarget, ReasonsAreReadOnlyFromTheirSevenRawValues)
{
    const QStringList raw{"spam", "abuse", "threat", "sexual", "illegal", "fake", "other"};
    QStringList seen;
    for (Reason r : report::reasons)
        seen.append(report::rawValue(r));
    EXPECT_EQ(seen, raw);
    for (const QString &value : raw)
        EXPECT_EQ(report::rawValue(*report::reasonFromRaw(value)), value);
    for (const char *other : {"", "Spam", " spam", "spam ", "threats", "друг"})
        EXPECT_FALSE(report::reasonFromRaw(QString::fromUtf8(other))) << other;
    EXPECT_EQ(report::label(Reason::Spam), QStringLiteral("Спам или реклама"));
    EXPECT_EQ(report::label(Reason::Other), QStringLiteral("Другое"));
}

TEST(ReportTarget, TheBodyCarriesOnlyWhatTheRuleAllows)
{
    using O = QJsonObject;
    struct Case {
        const char *what;
        ReportTarget target;
        QString comment;
        bool attach;
        QJsonObject body;
    } cases[] = {
        {"a person, no room", person(), {}, true, O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}}},
        {"a person in an empty room id", person(QString()), {}, false,
         O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}, {"room", ""}}},
        {"a message, attach off", message(QStringLiteral("привет")), QStringLiteral(" \n "), false,
         O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}, {"room", "dm:a:b"}, {"id", "m-7"}}},
        {"a message, attach on", message(QStringLiteral("\nпривет  ")), QStringLiteral("  грубит\n"), true,
         O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}, {"room", "dm:a:b"}, {"id", "m-7"},
           {"comment", "грубит"}, {"text", "привет"}}},
        {"a sealed text, attach on", message(QStringLiteral("e2c1:zz")), {}, true,
         O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}, {"room", "dm:a:b"}, {"id", "m-7"}}},
        {"an empty message id", ReportTarget{"acc-bob", "Боб", std::nullopt, QString(), std::nullopt}, {}, false,
         O{{"op", "report"}, {"account", "acc-bob"}, {"reason", "spam"}, {"id", ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::body(c.target, Reason::Spam, c.comment, c.attach), c.body) << c.what;
}

TEST(ReportTarget, WrittenTextLeavesOutWhatDidNotOpen)
{
    auto shown = [](const char *text, bool sealed, bool unverified = false, const char *ref = "") {
        cloud::ChatMessage m;
        m.id = QStringLiteral("m");
        m.sender = QStringLiteral("acc-bob");
        m.text = QString::fromUtf8(text);
        m.sealed = sealed;
        m.unverified = unverified;
        m.ref = QString::fromUtf8(ref);
        return m;
    };
    struct Case {
        cloud::ChatMessage message;
        std::optional<QString> written;
    } cases[] = {
        {shown("Купите слона", true), QStringLiteral("Купите слона")},
        {shown("Купите слона", false), QStringLiteral("Купите слона")},
        {shown("🔒 Не удалось расшифровать сообщение", true), std::nullopt},
        {shown("↩︎ Повтор старого сообщения — скрыт", true), std::nullopt},
        {shown("⚠️ Не удалось подтвердить отправителя", true, true), std::nullopt},
        {shown("⚠️ Не удалось подтвердить отправителя\nпривет", true, true), QStringLiteral("привет")},
        {shown("⚠︎ Не зашифровано\nпривет", false), QStringLiteral("привет")},
        // Revealed: the warning stays over the text, which alone is the sender's.
        {shown("⚠️ Не удалось подтвердить отправителя\nпривет", true), QStringLiteral("привет")},
        {shown("", false, false, "deleted"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chatWrittenText(c.message), c.written) << c.message.text.toStdString();
}

TEST(ReportSheet, TheCommentIsCutToAThousandCharactersAsSeen)
{
    ReportSheetModel sheet;
    const QString thumb = QStringLiteral("👍🏽"); // one character of four code units
    QString typed;
    for (int i = 0; i < 1001; ++i)
        typed += thumb;
    sheet.setComment(typed);
    EXPECT_EQ(sheet.comment().size(), 1000 * thumb.size());
    sheet.setComment(QString(999, u'я') + QStringLiteral("ab"));
    EXPECT_EQ(sheet.comment(), QString(999, u'я') + u'a');
}

TEST(ReportSheet, TheButtonWaitsForAReasonAndTheTitleFollowsTheTarget)
{
    ReportSheetModel sheet;
    sheet.setTarget(person());
    EXPECT_FALSE(sheet.canSend());
    EXPECT_EQ(sheet.title(), QStringLiteral("Пожаловаться"));
    EXPECT_EQ(sheet.fromLine(), QStringLiteral("От: Боб"));
    EXPECT_EQ(sheet.sendLabel(), QStringLiteral("Отправить жалобу"));
    sheet.setReasonKey(QStringLiteral("bogus"));
    EXPECT_FALSE(sheet.canSend());
    sheet.setReasonKey(QStringLiteral("other"));
    EXPECT_TRUE(sheet.canSend());
    sheet.setTarget(message(QStringLiteral("  ")));
    EXPECT_EQ(sheet.title(), QStringLiteral("Пожаловаться на сообщение"));
    EXPECT_FALSE(sheet.showsAttach());
    sheet.setTarget(message(QString(301, u'ж')));
    EXPECT_TRUE(sheet.showsAttach());
    EXPECT_EQ(sheet.attachPreview(), u'«' + QString(300, u'ж') + u'»');
}

class ReportSheetSend : public CloudFixture
{
protected:
    QString bob()
    {
        second = std::make_unique<test::SecondClient>(backend, home.path());
        settle(second->cloud->registerDevice());
        return second->cloud->accountText();
    }
    void wire(ReportSheetModel &sheet)
    {
        sheet.setCloud(cloud.get());
        sheet.setNav(&nav);
        sheet.setBlocks(&blocks);
        blocks.setCloud(cloud.get());
    }
    std::unique_ptr<test::SecondClient> second;
    Navigation nav;
    BlockList blocks{settings()};
};

TEST_F(ReportSheetSend, ASentReportBlocksAndTellsTheCallerAfterDismissing)
{
    const QString me = registered();
    const QString other = bob();
    ReportSheetModel sheet;
    wire(sheet);
    sheet.setTarget({other, QStringLiteral("Боб"), QStringLiteral("dm:x"), QStringLiteral("m-1"),
                     QStringLiteral(" Купите слона ")});
    sheet.setReasonKey(QStringLiteral("fake"));
    sheet.setAttach(true);
    sheet.setAlsoBlock(true);
    QStringList order;
    QList<bool> outcomes;
    QObject::connect(&sheet, &ReportSheetModel::dismiss, [&order] { order << QStringLiteral("dismiss"); });
    QObject::connect(&sheet, &ReportSheetModel::sent, [&order, &outcomes](bool blocked) {
        order << QStringLiteral("sent");
        outcomes << blocked;
    });
    settle(sheet.sendWith(Reason::Fake));
    EXPECT_EQ(order, (QStringList{"dismiss", "sent"}));
    EXPECT_EQ(outcomes, QList<bool>{true});
    EXPECT_TRUE(blocks.isBlocked(other));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Жалоба отправлена — рассмотрим в течение 24 часов"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("checkmark.shield.fill"));
    ASSERT_EQ(backend.reports.value(me).size(), 1);
    // What the envelope adds aside, the body is exactly the complaint.
    const QJsonObject stored = backend.reports.value(me).first().toObject();
    const QJsonObject expected{{"op", "report"}, {"account", other}, {"reason", "fake"}, {"room", "dm:x"},
                               {"id", "m-1"}, {"text", "Купите слона"}};
    for (const QString &key : expected.keys())
        EXPECT_EQ(stored.value(key), expected.value(key)) << key.toStdString();
    EXPECT_FALSE(stored.contains("comment"));
    EXPECT_FALSE(stored.contains("name"));
    EXPECT_FALSE(sheet.sending());
    EXPECT_FALSE(sheet.showsBlock());
}

TEST_F(ReportSheetSend, AFailedBlockAfterTheReportStillCloses)
{
    registered();
    const QString other = bob();
    ReportSheetModel sheet;
    wire(sheet);
    sheet.setTarget({other, QStringLiteral("Боб"), std::nullopt, std::nullopt, std::nullopt});
    sheet.setAlsoBlock(true);
    QSignalSpy sent(&sheet, &ReportSheetModel::sent);
    // The request after the report, the block, is refused.
    int seen = 0;
    backend.onReceived = [this, &seen](const test::ReceivedRequest &r) {
        if (r.op == QLatin1String("report") && seen++ == 0)
            backend.failNext(403);
    };
    settle(sheet.sendWith(Reason::Abuse));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_FALSE(sent.first().first().toBool());
    EXPECT_FALSE(blocks.isBlocked(other));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Жалоба отправлена — рассмотрим в течение 24 часов"));
}

TEST_F(ReportSheetSend, AFailedReportKeepsTheSheetWithTheReason)
{
    struct Case {
        const char *what;
        bool account;
        int status;
        QString error;
    } cases[] = {
        {"no account", false, 0, QStringLiteral("Нет связи с облаком — попробуйте ещё раз")},
        {"refused with a text", true, 403, QStringLiteral("Жалоба не принята")},
    };
    for (const Case &c : cases) {
        if (c.account && !cloud->account())
            registered();
        ReportSheetModel sheet;
        wire(sheet);
        sheet.setTarget(person());
        sheet.setReasonKey(QStringLiteral("threat"));
        sheet.setComment(QStringLiteral("угрожает"));
        QSignalSpy sent(&sheet, &ReportSheetModel::sent);
        QSignalSpy dismissed(&sheet, &ReportSheetModel::dismiss);
        const int before = backend.count(QStringLiteral("report"));
        if (c.status)
            backend.failNext(c.status, 1, QJsonObject{{"code", "no"}, {"error", c.error}});
        sheet.send();
        // Without an account the failure comes at once; otherwise the request runs.
        EXPECT_EQ(sheet.sending(), c.account) << c.what;
        if (c.account)
            EXPECT_EQ(sheet.sendLabel(), QStringLiteral("Отправляю…")) << c.what;
        sheet.send(); // ignored while sending
        QElapsedTimer real;
        real.start();
        while (sheet.sending() && real.elapsed() < 60'000) {
            QEventLoop loop;
            QTimer::singleShot(3, &loop, &QEventLoop::quit);
            loop.exec();
            clock->advance(100);
        }
        EXPECT_FALSE(sheet.sending()) << c.what;
        EXPECT_EQ(sheet.error(), c.error) << c.what;
        EXPECT_TRUE(sheet.canSend()) << c.what;
        EXPECT_EQ(sheet.comment(), QStringLiteral("угрожает")) << c.what;
        EXPECT_EQ(sent.count(), 0) << c.what;
        EXPECT_EQ(dismissed.count(), 0) << c.what;
        EXPECT_EQ(backend.count(QStringLiteral("report")) - before, c.account ? 1 : 0) << c.what;
    }
}

} // namespace
} // namespace dunmar
