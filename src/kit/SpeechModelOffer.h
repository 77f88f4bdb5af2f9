#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// A model's size as its row names it: from 100 МБ in ГБ to one decimal
// ("0,6 ГБ"), below that in whole МБ, at least 1.
QString modelSizeText(qint64 bytes);
// A size in whole МБ, at least 1 ("632 МБ").
QString megabytesText(qint64 bytes);

// What the program says wherever speech is to be recognised and no speech
// model is on this computer, and what it offers: the button to the speech
// model's page, with the model's size.
struct SpeechModelOffer
{
    // "Модель речи не скачана", "Модель речи не скачалась" (a failure that
    // says no more) or "Модель речи не скачалась: нет интернета".
    QString message;
    // "Скачать модель речи · 1,6 ГБ" (the size as the page gives it); without
    // a size, "Скачать модель речи".
    QString action;
};

// `reason` is why the last download failed (empty when none was tried);
// `bytes` the model's size, when known.
SpeechModelOffer speechModelOffer(const QString &reason, std::optional<qint64> bytes);

} // namespace dunmar
