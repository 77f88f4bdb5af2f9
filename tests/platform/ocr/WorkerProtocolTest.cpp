#include "platform/ocr/WorkerProtocol.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar::ocr;

TEST(OcrWorkerProtocol, APictureRoundTripsAndWrongSizesAreRefused)
{
    const GreyPicture picture{3, 2, QByteArray("abcdef")};
    const auto back = decodePicture(encodePicture(picture));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, QByteArray("abcdef"));

    const struct {
        const char *bytes;
        const char *why;
    } refused[] = {
        {"DOCR1 3 2\nabcde", "a byte short"},
        {"DOCR1 3 2\nabcdefg", "a byte over"},
        {"DOCR1 0 2\n", "no width"},
        {"DOCR1 -3 2\nabcdef", "a sign"},
        {"DOCR1 3 2 \nabcdef", "a blank before the line end"},
        {"DOCR2 3 2\nabcdef", "another header"},
        {"DOCR1 9999999 2\n", "too many digits"},
        {"DOCR1 10000 5001\n", "over fifty million pixels"},
        {"", "nothing"},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(decodePicture(QByteArrayView(c.bytes))) << c.why;
}

TEST(OcrWorkerProtocol, AnswersKeepOnlyFragmentsWithTextInsideThePicture)
{
    const QByteArray answer = R"({"fragments":[
        {"text":"  Привет \n","box":[0.1,0.8,0.3,0.05]},
        {"text":"   ","box":[0.1,0.7,0.3,0.05]},
        {"text":"left out","box":[0.9,0.7,0.3,0.05]},
        {"text":"negative","box":[-0.1,0.7,0.3,0.05]},
        {"text":"three numbers","box":[0.1,0.7,0.3]},
        {"text":"a string","box":["0.1",0.7,0.3,0.05]},
        {"text":42,"box":[0.1,0.7,0.3,0.05]},
        {"text":"Hi","box":[0,0,1,1]}]})";
    const TextFragments kept = decodeFragments(answer);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0], (TextFragment{QStringLiteral("Привет"), QRectF(0.1, 0.8, 0.3, 0.05)}));
    EXPECT_EQ(kept[1], (TextFragment{QStringLiteral("Hi"), QRectF(0, 0, 1, 1)}));
    EXPECT_TRUE(decodeFragments("not json").isEmpty());
    EXPECT_TRUE(decodeFragments(R"({"fragments":{}})").isEmpty());
}

TEST(OcrWorkerProtocol, DamagedAnswersDecodeToFragmentsInsideThePicture)
{
    const TextFragments valid{{QStringLiteral("Позвонить в банк"), QRectF(0.05, 0.9, 0.5, 0.04)},
                              {QStringLiteral("10:42"), QRectF(0.8, 0.85, 0.1, 0.03)},
                              {QStringLiteral("Send the report"), QRectF(0.4, 0.2, 0.5, 0.05)}};
    const QByteArray bytes = encodeFragments(valid);
    dunmar::test::Mutator mutator(20261217);
    dunmar::test::ReachCount reach;
    int checked = 0;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray damaged = i % 2 ? mutator.mutateBytes(bytes)
                                         : QJsonDocument(mutator.mutate(QJsonDocument::fromJson(bytes).object(), 3).toObject()).toJson();
        const TextFragments got = decodeFragments(damaged);
        reach.count(!got.isEmpty());
        for (const TextFragment &f : got) {
            ++checked;
            EXPECT_FALSE(f.text.trimmed().isEmpty());
            EXPECT_EQ(f.text, f.text.trimmed());
            EXPECT_TRUE(QRectF(0, 0, 1, 1).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(f.box));
        }
    }
    EXPECT_TRUE(reach.atLeast(25)) << reach.reached << " of " << reach.tried;
    EXPECT_GT(checked, 1000);
}
