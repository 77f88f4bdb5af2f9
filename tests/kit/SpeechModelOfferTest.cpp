#include "kit/SpeechModelOffer.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The words for a missing speech model follow the download's reason; the
// offer names the model's size as its page does, and none when it is unknown.
TEST(SpeechModelOffer, NamesTheMissingModelAndOffersItsDownloadWithItsSize)
{
    struct Case {
        QString reason;
        std::optional<qint64> bytes;
        QString message, action;
    };
    const Case cases[] = {
        {{}, qint64(1'617'000'000), u8("Модель речи не скачана"), u8("Скачать модель речи · 1,6 ГБ")},
        {u8("Нет интернета"), qint64(1'617'000'000), u8("Модель речи не скачалась: нет интернета"),
         u8("Скачать модель речи · 1,6 ГБ")},
        {u8("Не скачалось"), qint64(632'000'000), u8("Модель речи не скачалась"), u8("Скачать модель речи · 0,6 ГБ")},
        {u8("Модель скачалась не полностью"), qint64(75'500'000),
         u8("Модель речи не скачалась: модель скачалась не полностью"), u8("Скачать модель речи · 76 МБ")},
        {u8("  "), std::nullopt, u8("Модель речи не скачана"), u8("Скачать модель речи")},
        {{}, qint64(0), u8("Модель речи не скачана"), u8("Скачать модель речи")},
    };
    for (const Case &c : cases) {
        const SpeechModelOffer offer = speechModelOffer(c.reason, c.bytes);
        EXPECT_EQ(offer.message, c.message) << c.reason.toStdString();
        EXPECT_EQ(offer.action, c.action) << c.reason.toStdString();
    }
}
