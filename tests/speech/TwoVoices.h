#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dunmar::test {

// A conversation of espeak-ng voices at 16 kHz: each turn one sentence in
// one voice, turns joined by a short pause. The reference turns are the
// clips' extents with their own leading and trailing silence cut off.
struct Turn
{
    double start = 0;
    double end = 0;
    int speaker = 0;
};

struct Conversation
{
    std::vector<float> samples;
    std::vector<Turn> turns;
    double seconds() const { return double(samples.size()) / 16000.0; }
};

inline const QStringList kMaleVoice = {QStringLiteral("en-us+m3")};
inline const QStringList kFemaleVoice = {QStringLiteral("en-us+f4")};

// One spoken sentence at 16 kHz, or none when espeak-ng fails; `options`
// go to espeak-ng before the text ("-s", "120": the words per minute).
std::optional<std::vector<float>> speak(const QString &voice, const QString &text, const QStringList &options = {});

// Turns alternate between the voices, starting with the first; `sentences`
// are used in order and cycled until `turnCount` turns are made. Empty
// samples when espeak-ng fails.
Conversation converse(const QStringList &voices, const QStringList &sentences, int turnCount,
                      double pauseSeconds = 0.4);

// Sentences of everyday office talk.
QStringList officeSentences();

// The diarisation error of `hypothesis` against `reference` in 10 ms steps:
// missed speech, false speech and confused speaker over the reference speech,
// under the mapping of hypothesis speakers that fits best.
template<typename Span>
double diarisationError(const std::vector<Turn> &reference, const std::vector<Span> &hypothesis, double seconds);

} // namespace dunmar::test

#include "TwoVoicesError.h"
