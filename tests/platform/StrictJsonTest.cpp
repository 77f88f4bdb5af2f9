#include "platform/StrictJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// What the rule takes and refuses, and why; worked out from RFC 8259 and the
// limits the rule adds.
TEST(StrictJson, TheRuleTakesRfcTextWithinItsLimits)
{
    struct Case {
        QByteArray text;
        const char *why; // nullptr: kept
    };
    const Case cases[] = {
        {R"({"a":"x"})", nullptr},
        {"\t{ \"a\" :\r\n[ 1 , true, false, null ] }\n", nullptr},
        {"1", nullptr}, // RFC 8259 allows a bare value
        // Raw control characters inside strings and keys.
        {QByteArray("{\"a\":\"x\0y\"}", 11), "управляющий символ внутри строки"},
        {"{\"a\":\"x\x01y\"}", "управляющий символ внутри строки"},
        {"{\"a\":\"x\ty\"}", "управляющий символ внутри строки"},
        {"{\"a\":\"x\ny\"}", "управляющий символ внутри строки"},
        {"{\"a\":\"x\x1fy\"}", "управляющий символ внутри строки"},
        {"{\"a\x01\":1}", "управляющий символ внутри строки"},
        {"{\"a\":\"x\x7fy\"}", nullptr}, // DEL is no control character here
        // Escapes.
        {R"({"a":"\u0000 \" \\ \/ \b \f \n \r \t"})", nullptr},
        {R"({"a":"\x"})", "неверная escape-последовательность"},
        {R"({"a":"\u00zz"})", "неверная escape-последовательность"},
        {R"({"a":"\ud83d\ude00"})", nullptr},
        {R"({"a":"\uDBFF\uDFFF"})", nullptr},
        {R"({"a":"\ud800"})", "одиночный суррогат"},
        {R"({"a":"\udc00"})", "одиночный суррогат"},
        {R"({"a":"\ud800\u0041"})", "одиночный суррогат"},
        {R"({"a":"\ud800\ud800"})", "одиночный суррогат"},
        // UTF-8.
        {"[\"\xd0\xb6\xe2\x82\xbd\xf0\x9f\x8e\x89\"]", nullptr},
        {"[\"\xf4\x8f\xbf\xbf\"]", nullptr},            // U+10FFFF
        {"[\"\xff\"]", "текст не в UTF-8"},
        {"[\"\xc0\x80\"]", "текст не в UTF-8"},         // an overlong NUL
        {"[\"\xe0\x80\xaf\"]", "текст не в UTF-8"},     // an overlong slash
        {"[\"\xed\xa0\x80\"]", "текст не в UTF-8"},     // a surrogate
        {"[\"\xf4\x90\x80\x80\"]", "текст не в UTF-8"}, // past U+10FFFF
        {"[\"\xd0\"]", "текст не в UTF-8"},             // cut short
        // Number grammar.
        {"[1E+2, -0, 0.5e-3, 123]", nullptr},
        {"[1.]", "неверное число"},
        {"[.5]", "неверное число"},
        {"[-]", "неверное число"},
        {"[+1]", "неверное число"},
        {"[1e]", "неверное число"},
        {"[01]", "нет запятой"},
        // Number range.
        {"[18446744073709551615]", nullptr},
        {"[18446744073709551616]", nullptr}, // past 64 bits it is a double
        {"[-9223372036854775808]", nullptr},
        {"[-9223372036854775809]", nullptr},
        {"[100000000000000000000]", nullptr}, // as Qt writes 1e20
        {QByteArray("[1") + QByteArray(309, '0') + "]", "число вне диапазона"}, // 1e309
        {"[1e20]", nullptr}, // with an exponent it is a double
        {"[1.7976931348623157e308]", nullptr},
        {"[1e309]", "число вне диапазона"},
        {"[2.2250738585072014e-308]", nullptr}, // the smallest normal double
        {"[1e-310]", "число вне диапазона"},    // subnormal
        {"[1e-400]", "число вне диапазона"},    // would round to 0
        {"[0.0, -0.0, 0e999, 0.000e-400]", nullptr},
        // Structure.
        {nested(json::maxDepth), nullptr},
        {nested(json::maxDepth + 1), "слишком глубокая вложенность"},
        {"\xef\xbb\xbf[1]", "неверное число"}, // a byte order mark
        {"\x0c[1]", "неверное число"},
        {"[1] x", "лишнее после значения"},
        {QByteArray("[1]\0", 4), "лишнее после значения"},
        {"[1,]", "неверное число"},
        {"{\"a\" 1}", "нет двоеточия"},
        {"{\"a\":1,}", "нет ключа"},
        {"{\"a\":1", "не закрыто"},
        {"[\"a", "строка не закрыта"},
        {"[tru]", "неизвестное слово"},
        {"", "нет значения"},
    };
    for (const Case &c : cases) {
        const auto error = json::strictTextError(c.text);
        EXPECT_EQ(error, c.why ? std::optional(QString::fromUtf8(c.why)) : std::nullopt) << c.text.toStdString();
    }
}

TEST(StrictJson, QtReadsOnlyWhatTheRuleKeeps)
{
    const auto kept = json::parseStrict(R"({"a":"x\u0000y","b":[1.5]})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->object().value("a").toString(), QString("x") + QChar(0) + "y");
    EXPECT_EQ(kept->object().value("b").toArray().at(0).toDouble(), 1.5);

    QString why;
    EXPECT_FALSE(json::parseStrict(QByteArray("{\"a\":\"x\0y\"}", 11), &why));
    EXPECT_EQ(why, "управляющий символ внутри строки");
    EXPECT_FALSE(json::parseStrict("[1e-400]", &why));
    EXPECT_EQ(why, "число вне диапазона");
    // The rule allows a bare value; Qt's documents are objects and arrays.
    why.clear();
    EXPECT_FALSE(json::parseStrict("1", &why));
    EXPECT_FALSE(why.isEmpty());
}

// Qt writes a large double of many digits below 1e21 in all its digits,
// past 64 bits; the rule reads it back as the same double.
TEST(StrictJson, TheRuleReadsLargeDoublesAsQtWritesThem)
{
    const QJsonArray written{4.1020972763254581e20, -1.8446744073709552e19, 4.1e20, 1e21};
    const QByteArray text = QJsonDocument(written).toJson(QJsonDocument::Compact);
    ASSERT_TRUE(text.contains("[410209727632545800000,-18446744073709552000,")) << text.toStdString();
    const auto back = json::parseStrict(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->array(), written);
}
