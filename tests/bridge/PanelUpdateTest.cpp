#include "PanelModel.h"
#include "PanelUpdate.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using dunmar::bridge::PanelModel;
using dunmar::bridge::PanelUpdate;
using dunmar::bridge::PetLook;

namespace {

std::optional<PanelUpdate> decode(const char *json) { return PanelUpdate::decode(QByteArray(json)); }

const char *kFull = R"({"mood":"listening","heard":"h","reply":"r","strict":true,
  "choices":[{"id":"a","title":"Да","primary":true},{"id":"","title":"Нет"}],
  "look":{"form":"round","glow":16711935,"eye":255,"eyes":"dots","path":[[0,0,0],[1,1,1],[4]],
          "aspect":1.5,"eyeY":0.1,"decor":"aGk=","shapeW":50}})";

TEST(PanelUpdate, DecodesEveryField)
{
    const auto u = decode(kFull);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->mood, QStringLiteral("listening"));
    EXPECT_EQ(u->strict, true);
    ASSERT_EQ(u->choices->size(), 2);
    EXPECT_EQ(u->choices->at(0).primary, true);
    EXPECT_EQ(u->choices->at(1).primary, std::nullopt);
    EXPECT_EQ(u->look->glow, 0xFF00FFu);
    EXPECT_EQ(u->look->eye, 255u);
    EXPECT_EQ(u->look->path->size(), 3);
    EXPECT_EQ(u->look->shapeW, 50);
}

TEST(PanelUpdate, AllOrNothing)
{
    struct Case { const char *json; bool ok; } cases[] = {
        {"{}", true},
        {R"({"mood":null,"reply":null,"choices":null,"look":null,"strict":null})", true},
        {R"({"unknown":5,"reply":"x"})", true},
        {R"({"mood":5})", false},
        {R"({"strict":"yes"})", false},
        {R"({"choices":{}})", false},
        {R"({"choices":[{"title":"t"}]})", false},
        {R"({"choices":[{"id":"a"}]})", false},
        {R"({"choices":[{"id":"a","title":"t","primary":1}]})", false},
        {R"({"look":{"form":"round"},"reply":"lost"})", false},
        {R"({"look":{"form":"round","glow":-1,"eyes":"pill"}})", false},
        {R"({"look":{"form":"round","glow":1.5,"eyes":"pill"}})", false},
        {R"({"look":{"form":"round","glow":4294967296,"eyes":"pill"}})", false},
        {R"({"look":{"form":"round","glow":4294967295,"eyes":"pill"}})", true},
        {R"({"look":{"form":"round","glow":null,"eyes":"pill"}})", false},
        {R"({"look":{"form":"x","glow":1,"eyes":"pill","path":[[0,1e9,0]]}})", false},
        {R"({"look":{"form":"x","glow":1,"eyes":"pill","path":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]]}})", false},
        {R"({"look":{"form":"x","glow":1,"eyes":"pill","path":[[9],[],[1]]}})", true},
        {R"({"look":{"form":"x","glow":1,"eyes":"pill","aspect":0}})", false},
        {"[]", false},
        {"{", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.json).has_value(), c.ok) << c.json;

    QByteArray tooMany = R"({"look":{"form":"x","glow":1,"eyes":"pill","path":[)";
    for (int i = 0; i <= PetLook::kMaxCommands; ++i)
        tooMany += i ? ",[1,0,0]" : "[0,0,0]";
    EXPECT_FALSE(PanelUpdate::decode(tooMany + "]}}"));
    EXPECT_FALSE(PanelUpdate::decode(QByteArray("{\"reply\":\"\xff\xfe\"}")));
    EXPECT_FALSE(PanelUpdate::decode(QStringLiteral("{\"reply\":\"") + QChar(0xD800) + QStringLiteral("\"}")));
}

TEST(PanelUpdate, RandomDamageNeverHalfApplies)
{
    const QJsonObject valid = QJsonDocument::fromJson(kFull).object();
    dunmar::test::Mutator mutator(16);
    dunmar::test::ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        QByteArray bytes = QJsonDocument(mutator.mutate(valid, 3).toObject()).toJson(QJsonDocument::Compact);
        if (mutator.chance(20))
            bytes = mutator.mutateBytes(bytes);
        PanelModel model;
        model.apply(*decode(R"({"reply":"before"})"));
        const auto u = PanelUpdate::decode(bytes);
        reach.count(u.has_value());
        if (!u)
            continue;
        model.apply(*u);
        // What decoded keeps the bounds the reader promises.
        if (u->look && u->look->path) {
            EXPECT_LE(u->look->path->size(), PetLook::kMaxCommands);
            for (const auto &c : *u->look->path)
                for (double n : c)
                    EXPECT_LE(std::abs(n), PetLook::kMaxCoordinate);
        }
        EXPECT_EQ(model.reply(), u->reply.value_or(QStringLiteral("before")));
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << "/" << reach.tried;
    EXPECT_LT(reach.reached, reach.tried);
}

TEST(PanelModel, StatusLineDismissAndMic)
{
    PanelModel m;
    struct Step { const char *update; const char *status; bool dismiss; bool mic; } steps[] = {
        {"{}", "", false, false},
        {R"({"mood":"listening"})", "Слушаю…", false, true},
        {R"({"mood":"recording"})", "Записываю…", false, true},
        {R"({"heard":"слышу"})", "слышу", false, true},
        {R"({"mood":"thinking","reply":"ответ"})", "ответ", false, false},
        {R"({"mood":"idle"})", "ответ", true, false},
        {R"({"reply":""})", "слышу", false, false},
        {R"({"heard":"","mood":"thinking"})", "Разбираю…", false, false},
        {R"({"mood":null})", "Разбираю…", false, false},
    };
    for (const auto &s : steps) {
        m.apply(*decode(s.update));
        EXPECT_EQ(m.statusText(), QString::fromUtf8(s.status)) << s.update;
        EXPECT_EQ(m.dismissShown(), s.dismiss) << s.update;
        EXPECT_EQ(m.micListening(), s.mic) << s.update;
    }
}

TEST(PanelModel, BounceOnlyForANewReply)
{
    PanelModel m;
    QSignalSpy speak(&m, &PanelModel::speak);
    struct Step { const char *update; int bounces; } steps[] = {
        {R"({"reply":"a"})", 1},
        {R"({"reply":"a"})", 1},                        // the same reply
        {R"({"mood":"recording","reply":"b"})", 2},     // mood changed: bounces
        {R"({"mood":"recording","reply":"c"})", 2},     // recording goes on: none
        {R"({"reply":""})", 2},
        {R"({"mood":"idle","reply":"d"})", 3},
    };
    for (const auto &s : steps) {
        m.apply(*decode(s.update));
        EXPECT_EQ(speak.count(), s.bounces) << s.update;
    }
}

TEST(PanelModel, ChoicesAndActions)
{
    PanelModel m;
    QSignalSpy actions(&m, &PanelModel::action);
    QSignalSpy changed(&m, &PanelModel::changed);
    m.apply(*decode(R"({"choices":[{"id":"a","title":"A"}]})"));
    m.apply(*decode(R"({"choices":null})"));
    EXPECT_EQ(m.choices().size(), 1);
    m.apply(*decode(R"({"choices":[]})"));
    EXPECT_TRUE(m.choices().isEmpty());

    m.press(QStringLiteral("write"));
    EXPECT_TRUE(m.writing());
    m.submit(QStringLiteral("  \n "));
    EXPECT_FALSE(m.writing());
    m.press(QStringLiteral("write"));
    m.submit(QStringLiteral(" первая\nвторая \n"));
    m.press(QStringLiteral("shots"));
    EXPECT_TRUE(m.trayOpen());
    m.press(QStringLiteral("write"));
    m.press(QStringLiteral("close"));
    EXPECT_FALSE(m.writing());
    m.press(QStringLiteral("mic"));
    m.choose(QString());
    m.choose(QStringLiteral("a"));
    QStringList sent;
    for (const auto &a : actions)
        sent << a.at(0).toString();
    EXPECT_EQ(sent, (QStringList {QStringLiteral("say:первая\nвторая"), QStringLiteral("close"), QStringLiteral("mic"),
                                  QStringLiteral("choice:"), QStringLiteral("choice:a")}));
}

} // namespace
