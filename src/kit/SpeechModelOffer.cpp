#include "kit/SpeechModelOffer.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <algorithm>
#include <cmath>

namespace dunmar {

QString modelSizeText(qint64 bytes)
{
    if (bytes < 100'000'000)
        return megabytesText(bytes);
    QString number = QString::number(std::round(double(bytes) / 1e8) / 10, 'f', 1);
    if (!appLanguageIsEnglish())
        number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + uiText("ГБ");
}

QString megabytesText(qint64 bytes)
{
    const qint64 megabytes = std::max<qint64>(1, qint64(std::llround(double(std::max<qint64>(bytes, 0)) / 1e6)));
    return QString::number(megabytes) + QLatin1Char(' ') + uiText("МБ");
}

SpeechModelOffer speechModelOffer(const QString &reason, std::optional<qint64> bytes)
{
    SpeechModelOffer offer;
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) {
        offer.message = uiText("Модель речи не скачана");
    } else if (trimmed == uiText("Не скачалось")) {
        // The download's generic failure says no more than the sentence itself.
        offer.message = uiText("Модель речи не скачалась");
    } else {
        const QString lowered = trimmed.left(1).toLower() + trimmed.mid(1);
        offer.message = uiText("Модель речи не скачалась: %1").arg(lowered);
    }
    offer.action = bytes && *bytes > 0 ? uiText("Скачать модель речи · %1").arg(modelSizeText(*bytes))
                                       : uiText("Скачать модель речи");
    return offer;
}

} // namespace dunmar
