#pragma once

#include "TwoVoices.h"

namespace dunmar::speech::bench {

// Ten minutes of two espeak-ng voices in alternating turns: ten sentences
// per voice, spoken once and laid out turn after turn with pauses of 0.1 to
// 0.5 s. Empty samples when espeak-ng does not speak.
const test::Conversation &tenMinutesOfTwoVoices();

} // namespace dunmar::speech::bench
