#include "TeamTestSupport.h"

#include "support/RandomInput.h"
#include "team/HandOff.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const SchemeHandlers all{true, true, true, true};

QString linkOf(const HandOffSheet &sheet, HandOffKind kind)
{
    for (const HandOffChoice &c : sheet.choices)
        if (c.kind == kind)
            return c.link.toString(QUrl::FullyEncoded);
    return {};
}

// The value of one query key, decoded as the receiving app does.
QString decodedQuery(const QString &link, const QString &key)
{
    const QString query = link.mid(link.indexOf('?') + 1);
    for (const QString &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (pair.left(eq) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1).toLatin1()));
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(HandOffTest, Phones)
{
    const struct {
        const char *phone;
        std::optional<QString> digits;
    } cases[] = {
        {"79161234567", "79161234567"},
        {"+7 (916) 123-45-67", "79161234567"},
        {"+44 20 7946 0958", "442079460958"},
        {"1234567", "1234567"},
        {"123456", std::nullopt},
        {"1234567890123456", std::nullopt},
        {"79161234567&text=evil", std::nullopt},
        {"++79161234567", std::nullopt},
        {"7916+1234567", std::nullopt},
        {"79161234567\n", std::nullopt},
        {"٧٩١٦١٢٣٤٥٦٧", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(handOffDigits(QString::fromUtf8(c.phone)), c.digits) << c.phone;
}

// Each link carries the message exactly: "&", "+", "=", "?" and line breaks
// survive the receiving app's decoding.
TEST(HandOffTest, LinksCarryTheMessageExactly)
{
    const QString text = "Dazi, поручение: A&B + C=D? 100%#\n\nДобавить к себе в задачи: https://dunmar.ru/t/K7M2P9Q4R8ST";
    const HandOffSheet sheet = handOffSheet("Dazi", "+7 916 123-45-67", text, all);
    EXPECT_EQ(sheet.title, "Отправить: Dazi");
    EXPECT_EQ(sheet.message, "+7 916 123-45-67");
    EXPECT_TRUE(sheet.phoneUsable);
    ASSERT_EQ(sheet.choices.size(), 4);
    EXPECT_EQ(sheet.choices[3].title, "Другое…");
    EXPECT_EQ(linkOf(sheet, HandOffKind::Telegram), "tg://resolve?phone=79161234567");
    EXPECT_TRUE(sheet.choices[0].copiesText);

    const QString wa = linkOf(sheet, HandOffKind::WhatsApp);
    EXPECT_TRUE(wa.startsWith("whatsapp://send?phone=79161234567&text=")) << wa.toStdString();
    EXPECT_TRUE(wa.contains("A%26B%20%2B%20C%3DD%3F%20100%25%23%0A%0A")) << wa.toStdString();
    EXPECT_EQ(decodedQuery(wa, "text"), text);
    EXPECT_EQ(decodedQuery(wa, "phone"), "79161234567");

    const QString sms = linkOf(sheet, HandOffKind::Sms);
    EXPECT_TRUE(sms.startsWith("sms:+79161234567?body=")) << sms.toStdString();
    EXPECT_EQ(decodedQuery(sms, "body"), text);
    EXPECT_EQ(QUrlQuery(QUrl(sms)).queryItemValue("body", QUrl::FullyDecoded), text);
}

TEST(HandOffTest, ChoicesFollowTheHandlers)
{
    const struct {
        const char *what;
        SchemeHandlers handlers;
        QStringList links;
    } cases[] = {
        {"apps", all, {"tg:", "whatsapp:", "sms:", ""}},
        {"only a browser", {false, false, false, true}, {"https://t.me/+79161234567", "https://wa.me/79161234567?text=Hi%21", ""}},
        {"whatsapp and sms", {false, true, true, false}, {"whatsapp:", "sms:", ""}},
        {"nothing", {}, {""}},
    };
    for (const auto &c : cases) {
        const HandOffSheet sheet = handOffSheet("Dazi", "79161234567", "Hi!", c.handlers);
        ASSERT_EQ(sheet.choices.size(), c.links.size()) << c.what;
        for (int i = 0; i < c.links.size(); ++i) {
            const QString link = sheet.choices[i].link.toString(QUrl::FullyEncoded);
            if (c.links[i].isEmpty())
                EXPECT_TRUE(link.isEmpty()) << c.what;
            else
                EXPECT_TRUE(link.startsWith(c.links[i])) << c.what << ": " << link.toStdString();
        }
    }
}

TEST(HandOffTest, UnusablePhoneOffersOnlyOther)
{
    for (const char *phone : {"79161234567&text=evil", "12", "+7 916 abc"}) {
        const HandOffSheet sheet = handOffSheet("Dazi", phone, "Hi", all);
        EXPECT_FALSE(sheet.phoneUsable);
        ASSERT_EQ(sheet.choices.size(), 1) << phone;
        EXPECT_EQ(sheet.choices[0].kind, HandOffKind::Other);
        EXPECT_TRUE(sheet.message.contains("номер")) << sheet.message.toStdString();
    }
}

// Hostile messages and damaged phones: whatever passes gives links whose
// decoded message is the input and whose phone is digits only.
TEST(HandOffTest, HostileInputsNeverChangeTheLink)
{
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int round = 0; round < 500; ++round) {
        const QString text = mutator.hostileString();
        const QString phone = round % 2 ? QStringLiteral("+7 916 123-45-67")
                                        : QString::fromUtf8(mutator.mutateBytes("+7 (916) 123-45-67"));
        const HandOffSheet sheet = handOffSheet("Dazi", phone, text, all);
        EXPECT_EQ(sheet.choices.last().kind, HandOffKind::Other);
        if (!sheet.phoneUsable) {
            EXPECT_EQ(sheet.choices.size(), 1);
            reach.count(false);
            continue;
        }
        const QString wa = linkOf(sheet, HandOffKind::WhatsApp);
        const QString sms = linkOf(sheet, HandOffKind::Sms);
        const QString digits = decodedQuery(wa, "phone");
        EXPECT_TRUE(QRegularExpression("^[0-9]{7,15}$").match(digits).hasMatch()) << digits.toStdString();
        const QString carried = QString::fromUtf8(text.toUtf8()); // a lone surrogate has no UTF-8 form
        EXPECT_EQ(decodedQuery(wa, "text"), carried);
        EXPECT_EQ(decodedQuery(sms, "body"), carried);
        EXPECT_EQ(wa.count('&'), 1);
        EXPECT_EQ(sms.count('?'), 1);
        reach.count(true);
    }
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
}
