#include "platform/JsonListParse.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;

namespace {

// What the whole-file parse gives: the list, or none when it is not one.
std::optional<QJsonArray> whole(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}

// JSON text written by hand, with every escape form and the structural
// characters inside strings, nested lists and objects.
class Writer
{
public:
    explicit Writer(test::Mutator &m) : m_m(m) {}

    QByteArray list(int elements)
    {
        QByteArray out = space() + "[" + space();
        for (int i = 0; i < elements; ++i)
            out += (i ? space() + "," + space() : QByteArray()) + value(0);
        return out + space() + "]" + space();
    }

private:
    QByteArray space()
    {
        static const char *const spaces[] = {"", "", "", " ", "\n", "\t ", "\r\n  "};
        return spaces[m_m.below(7)];
    }
    QByteArray string()
    {
        static const char *const pieces[] = {"a", "я", "\\\"", "\\\\", "[", "]", "{", "}", ",", ":", " ",
                                             "\\u0022", "\\u005c", "\\/", "\\n", "\\\\\\\"", "\\\\\\\\"};
        QByteArray out = "\"";
        for (int n = m_m.below(8); n > 0; --n)
            out += pieces[m_m.below(int(std::size(pieces)))];
        return out + "\"";
    }
    QByteArray value(int depth)
    {
        switch (depth > 3 ? m_m.below(3) : m_m.below(6)) {
        case 0:
            return string();
        case 1:
            return QByteArray::number(m_m.below(2000) - 1000) + (m_m.chance(30) ? ".5e1" : "");
        case 2:
            return m_m.chance(50) ? "true" : "null";
        case 3: {
            QByteArray out = "[";
            for (int n = m_m.below(4), i = 0; i < n; ++i)
                out += (i ? "," : "") + space() + value(depth + 1);
            return out + "]";
        }
        default: {
            QByteArray out = "{";
            for (int n = m_m.below(5), i = 0; i < n; ++i)
                out += (i ? "," : "") + string() + space() + ":" + value(depth + 1);
            return out + "}";
        }
        }
    }

    test::Mutator &m_m;
};

// Damage aimed at the scan: a quote, backslash, bracket or comma put in or taken out.
QByteArray damage(test::Mutator &m, QByteArray bytes)
{
    if (m.chance(50))
        return m.mutateBytes(bytes);
    static const char marks[] = {'"', '\\', '[', ']', '{', '}', ','};
    const int at = m.below(int(bytes.size()) + 1);
    if (m.chance(50) || at == bytes.size())
        bytes.insert(at, marks[m.below(int(sizeof marks))]);
    else
        bytes.remove(at, 1);
    return bytes;
}

} // namespace

TEST(JsonListParse, SplitParseIsTheWholeParseForRandomInput)
{
    test::Mutator m(1717);
    Writer writer(m);
    int split = 0;     // inputs whose pieces all parsed and were compared with the whole
    int fellBack = 0;  // damaged inputs refused by the pieces
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes = writer.list(m.below(40));
        const bool damaged = m.chance(50);
        if (damaged) {
            for (int n = 1 + m.below(3); n > 0; --n)
                bytes = damage(m, bytes);
        }
        const std::optional<QJsonArray> expected = whole(bytes);
        for (int parts = 2; parts <= 5; ++parts) {
            SCOPED_TRACE(parts);
            const std::optional<QJsonArray> got = JsonListParse::parse(bytes, parts);
            if (got) {
                ASSERT_TRUE(expected) << bytes.toStdString();
                EXPECT_EQ(*got, *expected) << bytes.toStdString();
                ++split;
            } else if (!damaged) {
                // A valid list falls back only when there is nowhere to cut it.
                ASSERT_TRUE(expected) << bytes.toStdString();
                EXPECT_TRUE(JsonListParse::cuts(bytes, parts).empty()) << bytes.toStdString();
            } else if (!expected) {
                ++fellBack;
            }
        }
    }
    EXPECT_GE(split, 1100);
    EXPECT_GE(fellBack, 900);
}

TEST(JsonListParse, CutsFallOnTopLevelCommasOnly)
{
    struct Case {
        const char *bytes;
        int parts;
        std::vector<qsizetype> cuts;
    };
    const Case cases[] = {
        {"[1,2,3,4]", 2, {4}},
        {"[1,2,3,4,5,6]", 3, {4, 8}},
        {R"(["a,b,c,d,e",1])", 2, {12}},     // commas inside a string
        {R"(["\\\",",2])", 2, {8}},          // an escaped quote after an escaped backslash
        {R"(["\\",[1,2],3])", 2, {11}},      // a string ending in a backslash; a nested list
        {R"(["]]]",{"k":"[,"},5])", 2, {17}}, // brackets inside strings and an object
        {" \n [1,2]", 2, {5}},
        {R"({"a":[1,2]})", 2, {}},           // not a list
        {R"(["a,1,2)", 2, {}},               // the string never ends
        {"[1,2]", 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(JsonListParse::cuts(QByteArrayView(c.bytes), c.parts), c.cuts);
    }
}

TEST(JsonListParse, APieceThatDoesNotParseLeavesItToTheWholeParse)
{
    struct Case {
        const char *bytes;
        int parts;
        std::optional<QJsonArray> list;
    };
    const Case cases[] = {
        {"[1,2,3,4]", 2, QJsonArray{1, 2, 3, 4}},
        {R"(["\\\",",2])", 2, QJsonArray{"\\\",", 2}},
        {"[1,2,x,4]", 2, std::nullopt},    // the second piece is damaged
        {"[1,,2]", 2, std::nullopt},       // pieces "[1,]" and "[2]"
        {"[    ,1,2]", 2, std::nullopt},   // an empty first piece
        {"[1,2,3", 2, std::nullopt},       // cut short
        {"[1,2,3,4]x", 2, std::nullopt},   // garbage after the list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(JsonListParse::parse(QByteArrayView(c.bytes), c.parts), c.list);
    }
}
