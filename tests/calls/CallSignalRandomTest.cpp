// Seeded random input for the calls listener: realtime frames, tickets and
// signal payloads. Whatever arrives, what is read keeps the rules it was
// read by.
#include "calls/CallMessage.h"
#include "calls/CallSignalPayload.h"
#include "calls/CallTicket.h"

#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using test::Mutator;
using test::ReachCount;

TEST(CallSignalRandom, RealtimeFrames)
{
    const QList<QJsonObject> valid{
        {{"type", "ring"}, {"call", "c2"}, {"from", "a"}, {"ticket", "t"}, {"video", true}},
        {{"type", "signal"}, {"call", "c1"}, {"from", "a"}, {"data", QJsonObject{{"type", "join"}, {"device", "d2"}}}},
        {{"type", "signal"}, {"call", "c1"}, {"from", "a"},
         {"data", QJsonObject{{"type", "offer"}, {"device", "d2"}, {"to", "d1"}, {"sdp", "v=0"}}}},
        {{"type", "hangup"}, {"call", "c1"}, {"from", "a"}},
    };
    Mutator mutator(20261221);
    ReachCount reach;
    for (int i = 0; i < 1000; ++i) {
        const QJsonValue mutated = mutator.mutate(valid[mutator.below(int(valid.size()))], 2);
        const QJsonObject frame = mutated.toObject();
        const auto read = CallMessage::fromJson(frame, QStringLiteral("c1"), "d1");
        reach.count(read.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->call, frame.value("call").toString());
        const QString type = frame.value("type").toString();
        if (read->type == CallMessage::Type::Ring) {
            EXPECT_EQ(type, "ring");
            continue;
        }
        EXPECT_EQ(read->call, "c1");
        EXPECT_TRUE(frame.value("from").isString());
        EXPECT_EQ(read->from, frame.value("from").toString());
        if (read->type == CallMessage::Type::Signal) {
            EXPECT_EQ(type, "signal");
            EXPECT_EQ(read->data, frame.value("data").toObject());
            const QJsonValue to = read->data.value("to");
            EXPECT_TRUE(!to.isString() || to.toString() == "d1");
        } else {
            EXPECT_EQ(type, "hangup");
        }
    }
    EXPECT_EQ(reach.tried, 1000);
    EXPECT_TRUE(reach.atLeast(20)) << reach.reached << " of " << reach.tried;
    EXPECT_LT(reach.reached, reach.tried);
}

TEST(CallSignalRandom, Tickets)
{
    const QList<QJsonObject> valid{
        {{"c", "k1"}},
        {{"c", "c7"}, {"r", "dm-one"}, {"m", QJsonArray{"a", "b"}}, {"e", 1766300000000.0}},
    };
    Mutator mutator(4812);
    ReachCount reach;
    for (int i = 0; i < 800; ++i) {
        const QJsonValue body = mutator.mutate(valid[mutator.below(int(valid.size()))], 2);
        QByteArray head = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        if (mutator.chance(10))
            head = mutator.mutateBytes(head);
        QString ticket = QString::fromLatin1(head.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
                         + QStringLiteral(".sig");
        if (mutator.chance(15))
            ticket = QString::fromUtf8(mutator.mutateBytes(ticket.toUtf8()));
        if (mutator.chance(5))
            ticket = mutator.hostileString();
        const auto read = parseCallTicket(ticket);
        reach.count(read.has_value());
        if (!read)
            continue;
        // What was read is what the first part says.
        QString first = ticket.split('.', Qt::SkipEmptyParts).first();
        first.replace('-', '+').replace('_', '/');
        while (first.size() % 4)
            first += '=';
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromBase64(first.toLatin1())).object();
        EXPECT_EQ(read->callID, object.value("c").toString());
        EXPECT_EQ(read->room.has_value(), object.value("r").isString());
        // A number in "e" was read only when it is a whole count of ms in [0, 2^53).
        const double e = object.value("e").toDouble();
        EXPECT_EQ(double(read->expiryMs), e);
        EXPECT_TRUE(e >= 0 && e < 9007199254740992.0 && std::trunc(e) == e) << e;
        if (!read->members.isEmpty())
            EXPECT_EQ(QJsonArray::fromStringList(read->members), object.value("m").toArray());
    }
    EXPECT_EQ(reach.tried, 800);
    EXPECT_TRUE(reach.atLeast(25)) << reach.reached << " of " << reach.tried;
    EXPECT_LT(reach.reached, reach.tried);
}

TEST(CallSignalRandom, SignalPayloads)
{
    const QList<QJsonObject> valid{
        {{"type", "offer"}, {"device", "d2"}, {"to", "d1"}, {"sdp", "v=0"}},
        {{"type", "ice"}, {"device", "d2"}, {"to", "d1"}, {"candidate", "candidate:1"}, {"index", 1}, {"mid", "0"}},
        {{"type", "media"}, {"device", "d2"}, {"video", true}, {"muted", false}, {"screen", false}},
        {{"type", "recording"}, {"device", "d2"}, {"on", true}},
        {{"type", "leave"}, {"device", "d2"}},
    };
    Mutator mutator(977);
    ReachCount reach;
    for (int i = 0; i < 1000; ++i) {
        const QJsonObject data = mutator.mutate(valid[mutator.below(int(valid.size()))], 2).toObject();
        const auto read = CallSignalPayload::fromJson(data);
        reach.count(read.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->type, data.value("type").toString());
        EXPECT_EQ(read->device, data.value("device").toString());
        if (read->type == CallSignalPayload::ice) {
            // An integral index is kept (and lies in 32 bits); anything else reads as 0.
            const QJsonValue index = data.value("index");
            const double d = index.toDouble();
            const bool integral = index.isDouble() && std::isfinite(d) && std::trunc(d) == d;
            if (integral) {
                EXPECT_GE(d, -2147483648.0);
                EXPECT_LE(d, 2147483647.0);
                EXPECT_EQ(double(read->index), d);
            } else {
                EXPECT_EQ(read->index, 0);
            }
            EXPECT_TRUE(data.value("candidate").isString());
        }
        if (read->type == CallSignalPayload::offer)
            EXPECT_TRUE(data.value("sdp").isString());
        if (read->type == CallSignalPayload::recording)
            EXPECT_EQ(read->on, data.value("on") == QJsonValue(true));
        // Coded again it reads the same.
        EXPECT_EQ(CallSignalPayload::fromJson(read->toJson()), read);
    }
    EXPECT_EQ(reach.tried, 1000);
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
    EXPECT_LT(reach.reached, reach.tried);
}

} // namespace
} // namespace dunmar::calls
