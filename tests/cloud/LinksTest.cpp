// Deep links, share codes, and seeded mutations of valid links through the parsers.
#include "cloud/DunmarCloud.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

#include "support/RandomInput.h"

using namespace dunmar;

namespace {
// The characters share codes are made of.
const QString codeAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");

std::optional<QString> chat(const char *url)
{
    return DunmarCloud::parseChatLink(QUrl(QString::fromUtf8(url)));
}
std::optional<QString> nick(const char *url)
{
    return DunmarCloud::parseNickLink(QUrl(QString::fromUtf8(url)));
}
} // namespace

struct LinkCase {
    const char *url;
    std::optional<QString> code;
};

TEST(Links, ChatLinks)
{
    const LinkCase cases[] = {
        {"dunmar://chat?c=abcd2345efgh", QStringLiteral("ABCD2345EFGH")},
        {"dunmar://chat?c=abcd2345efg", std::nullopt},
        {"dunmar://chat?c=abcd2345efghi", std::nullopt},
        {"dunmar://chat?c=abcd-345efgh", std::nullopt},
        {"dunmar://chat?c&c=abcd2345efgh", std::nullopt},
        {"dunmar://chat/m/ABCD2345EFGH", std::nullopt},
        {"dunmar://chat?x=1&c=abcd2345efgh", QStringLiteral("ABCD2345EFGH")},
        {"https://dunmar.app/m/ABCD2345EFGH", QStringLiteral("ABCD2345EFGH")},
        {"http://www.dunmar.app/m/abcd2345efgh/extra", QStringLiteral("ABCD2345EFGH")},
        {"https://evil.example/m/ABCD2345EFGH", std::nullopt},
        {"https://dunmar.app/m", std::nullopt},
        {"https://dunmar.app/p/ABCD2345EFGH", std::nullopt},
        // Invitation codes come from the back end: letters and digits of any
        // script, upper-cased.
        {"dunmar://chat?c=%D0%B0bcd2345efgh", QStringLiteral("АBCD2345EFGH")},
        {"dunmar://chat?c=abcd2345efg0", QStringLiteral("ABCD2345EFG0")},
        {"dunmar://chat?c=abcd2345efg%D9%A3", QStringLiteral("ABCD2345EFG٣")},
        {"dunmar://chat?c=abcd2345ef%20h", std::nullopt},
        {"dunmar://chat?c=zyxw9876vutk", QStringLiteral("ZYXW9876VUTK")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chat(c.url), c.code) << c.url;
}

TEST(Links, NickBoardAndTaskLinks)
{
    EXPECT_EQ(nick("dunmar://u?n=Blue_Fox.7"), QStringLiteral("blue_fox.7"));
    EXPECT_EQ(nick("dunmar://u?n=ab"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=abcdefghijklmnopqrstuvwxy"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=abcdefghijklmnopqrstuvwx"), QStringLiteral("abcdefghijklmnopqrstuvwx"));
    EXPECT_EQ(nick("dunmar://u?n=blue-fox"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=%D0%BBfox"), std::nullopt);
    EXPECT_EQ(nick("https://api.dunmar.app/u/Anna"), QStringLiteral("anna"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("dunmar://board?c=abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("https://dunmar.app/p/abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("dunmar://board?t=abcd2345efgh")), std::nullopt);
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("dunmar://task?t=abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("https://dunmar.app/t/abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("dunmar://task?c=abcd2345efgh")), std::nullopt);
}

// Web forms are read only on the web's schemes; a file or another scheme
// naming a web host is no link of ours.
TEST(Links, WebFormsOnlyOnTheWebSchemes)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://dunmar.app/%1/%2", true},
        {"http://dunmar.app/%1/%2", true},
        {"HTTPS://dunmar.app/%1/%2", true},
        {"file://dunmar.app/%1/%2", false},
        {"ftp://dunmar.app/%1/%2", false},
        {"ws://dunmar.app/%1/%2", false},
        {"dunmar://dunmar.app/%1/%2", false},
        {"smb://www.dunmar.app/%1/%2", false},
        {"sftp://api.dunmar.app/%1/%2", false},
    };
    const std::tuple<std::optional<QString> (*)(const QUrl &), const char *, const char *> parsers[] = {
        {DunmarCloud::parseChatLink, "m", "ABCD2345EFGH"},
        {DunmarCloud::parseNickLink, "u", "anna.k"},
        {DunmarCloud::parseBoardLink, "p", "ABCD2345EFGH"},
        {DunmarCloud::parseTaskLink, "t", "ABCD2345EFGH"},
    };
    for (const auto &[form, read] : cases)
        for (const auto &[parse, letter, value] : parsers) {
            const QString link = QString::fromLatin1(form).arg(QLatin1String(letter), QLatin1String(value));
            EXPECT_EQ(bool(parse(QUrl(link))), read) << link.toStdString();
        }
}

// Task and board codes are ours: only the 32 characters they are made of, no
// lookalikes of other scripts, no I, O, 0 or 1, no full-width or other digits.
TEST(Links, OwnCodesTakeOnlyTheirAlphabet)
{
    const char *const refused[] = {
        "%D0%B0bcd2345efgh", "%D0%90%D0%92%D0%A1%D0%95" "2345EFGH", "abcd2345efgi", "abcd2345efgo",
        "abcd2345efg0", "abcd2345efg1", "abcd2345efg%D9%A3", "%EF%BC%A1bcd2345efgh",
    };
    for (const char *code : refused) {
        EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl(QStringLiteral("dunmar://task?t=") + QLatin1String(code))),
                  std::nullopt) << code;
        EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl(QStringLiteral("https://dunmar.app/p/") + QLatin1String(code))),
                  std::nullopt) << code;
    }
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("dunmar://board?c=zyxw9876vutk")), QStringLiteral("ZYXW9876VUTK"));
}

TEST(Links, NewCodesUseTheAlphabetAndPassTheRule)
{
    std::set<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString code = DunmarCloud::newCode().value_or(QString());
        ASSERT_EQ(code.size(), 12);
        for (QChar c : code)
            ASSERT_TRUE(codeAlphabet.contains(c)) << code.toStdString();
        ASSERT_EQ(DunmarCloud::parseTaskLink(QUrl(QStringLiteral("dunmar://task?t=") + code)), code);
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 500u);
}

// A failing random source gives no code, at once, never a retry loop.
TEST(Links, FailingRandomSourceGivesNoCode)
{
    int draws = 0;
    EXPECT_EQ(DunmarCloud::newCode([&](quint32) -> std::optional<quint32> { ++draws; return std::nullopt; }), std::nullopt);
    EXPECT_EQ(draws, 1);
    draws = 0;
    const auto failsLate = [&](quint32) -> std::optional<quint32> {
        if (++draws > 5)
            return std::nullopt;
        return 0;
    };
    EXPECT_EQ(DunmarCloud::newCode(failsLate), std::nullopt);
    EXPECT_EQ(DunmarCloud::newCode([](quint32 bound) -> std::optional<quint32> { return bound; }), std::nullopt);
    EXPECT_EQ(DunmarCloud::newCode([](quint32) -> std::optional<quint32> { return 1; }), QString("BBBBBBBBBBBB"));
}

// Valid links of every parser, taken apart into scheme, host, path pieces and
// query items, mutated, and put back together; and valid link text with
// damaged bytes. A good share still parses, and what a parser gives obeys its
// rule, comes from the link and goes back through a link of its own.
namespace {

using test::Mutator;
using test::ReachCount;

using Parser = std::optional<QString> (*)(const QUrl &);

struct LinkSeed {
    const char *name;
    Parser parse;
    const char *letter; // of the web form: https://dunmar.app/<letter>/<value>
    const char *parts;
    bool nickname() const { return parse == DunmarCloud::parseNickLink; }
};

const LinkSeed linkSeeds[] = {
    {"chat", DunmarCloud::parseChatLink, "m",
     R"({"scheme":"dunmar","host":"chat","query":[["from","mail"],["c","abcd2345efgh"],["lang","ru"]],"fragment":"top"})"},
    {"chat web", DunmarCloud::parseChatLink, "m",
     R"({"scheme":"https","host":"dunmar.app","path":["m","ABCD2345EFGH","join"],"query":[["from","mail"]],"fragment":"top"})"},
    {"board", DunmarCloud::parseBoardLink, "p",
     R"({"scheme":"dunmar","host":"board","query":[["x","1"],["c","WXYZ6789ABCD"],["lang","ru"]],"fragment":"top"})"},
    {"board web", DunmarCloud::parseBoardLink, "p",
     R"({"scheme":"https","host":"www.dunmar.app","path":["p","wxyz6789abcd","more"],"query":[["x","1"]],"fragment":"top"})"},
    {"task", DunmarCloud::parseTaskLink, "t",
     R"({"scheme":"dunmar","host":"task","query":[["from","mail"],["t","QRST2345UVWX"],["lang","ru"]],"fragment":"top"})"},
    {"task web", DunmarCloud::parseTaskLink, "t",
     R"({"scheme":"http","host":"api.dunmar.app","path":["t","QRST2345UVWX","x"],"query":[["from","mail"]],"fragment":"top"})"},
    {"nick", DunmarCloud::parseNickLink, "u",
     R"({"scheme":"dunmar","host":"u","query":[["from","mail"],["n","Blue_Fox.7"],["lang","ru"]],"fragment":"top"})"},
    {"nick web", DunmarCloud::parseNickLink, "u",
     R"({"scheme":"https","host":"dunmar.app","path":["u","anna.k","card"],"query":[["from","mail"]],"fragment":"top"})"},
};

// A piece of the link: a text as it stands, anything else as its JSON text.
QString piece(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QString linkText(const QJsonObject &parts)
{
    QString text = piece(parts.value("scheme")) + QStringLiteral("://") + piece(parts.value("host"));
    const QJsonValue path = parts.value("path");
    if (path.isArray()) {
        for (const QJsonValue &p : path.toArray())
            text += QLatin1Char('/') + piece(p);
    } else if (!path.isUndefined()) {
        text += QLatin1Char('/') + piece(path);
    }
    const QJsonValue query = parts.value("query");
    if (!query.isUndefined()) {
        QStringList items;
        for (const QJsonValue &item : query.isArray() ? query.toArray() : QJsonArray{query}) {
            QStringList nameAndValue;
            for (const QJsonValue &p : item.isArray() ? item.toArray() : QJsonArray{item})
                nameAndValue << piece(p);
            items << nameAndValue.join(QLatin1Char('='));
        }
        text += QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    if (parts.contains("fragment"))
        text += QLatin1Char('#') + piece(parts.value("fragment"));
    return text;
}

// What a parser gives: its rule holds, the value comes from the link, and it
// goes back through a link of its own.
void expectObeysTheRule(const LinkSeed &seed, const QUrl &url, const QString &value)
{
    const std::string link = url.toString().toStdString();
    EXPECT_TRUE(QStringList({"dunmar", "https", "http"}).contains(url.scheme())) << link;
    const QString decoded = url.toString(QUrl::FullyDecoded);
    if (seed.nickname()) {
        EXPECT_GE(value.size(), 3) << link;
        EXPECT_LE(value.size(), 24) << link;
        for (QChar c : value)
            EXPECT_TRUE(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_.").contains(c)) << link;
        EXPECT_TRUE(decoded.toLower().contains(value)) << link;
    } else {
        EXPECT_EQ(value.toUcs4().size(), 12) << link;
        for (uint c : value.toUcs4())
            EXPECT_TRUE(seed.parse == DunmarCloud::parseChatLink ? QChar::isLetterOrNumber(char32_t(c))
                                                                 : codeAlphabet.contains(QChar(c)))
                << link;
        EXPECT_TRUE(decoded.toUpper().contains(value)) << link;
    }
    const QUrl own(QStringLiteral("https://dunmar.app/%1/%2").arg(QLatin1String(seed.letter), value));
    EXPECT_EQ(seed.parse(own), value) << link;
}

} // namespace

TEST(LinksFuzz, MutatedLinksOfEveryParser)
{
    quint32 seedNumber = 100;
    for (const LinkSeed &seed : linkSeeds) {
        const QJsonObject valid = QJsonDocument::fromJson(seed.parts).object();
        ASSERT_TRUE(seed.parse(QUrl(linkText(valid)))) << seed.name << ": the valid link itself must parse";
        Mutator mutator(++seedNumber);
        ReachCount parts;
        ReachCount bytes;
        for (int i = 0; i < 400; ++i) {
            const QUrl url(linkText(mutator.mutate(valid).toObject()));
            const auto value = seed.parse(url);
            parts.count(bool(value));
            if (value)
                expectObeysTheRule(seed, url, *value);
        }
        for (int i = 0; i < 100; ++i) {
            const QUrl url(QString::fromUtf8(mutator.mutateBytes(linkText(valid).toUtf8())));
            const auto value = seed.parse(url);
            bytes.count(bool(value));
            if (value)
                expectObeysTheRule(seed, url, *value);
        }
        EXPECT_TRUE(parts.atLeast(30)) << seed.name << ": " << parts.reached << " of " << parts.tried;
        EXPECT_TRUE(bytes.atLeast(25)) << seed.name << ": " << bytes.reached << " of " << bytes.tried;
    }
}
