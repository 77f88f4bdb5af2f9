#pragma once

#include "TwoVoices.h"

namespace dunmar::speech::bench {

// Ten minutes of two espeak-ng voices in alternating turns: ten sentences
// per voice, spoken once and laid out turn after turn with pauses of 0.1 to
// 0.5 s. Empty samples when espeak-ng does not speak.
const test::Conversation &tenMinutesOfTwoVoices();

// Ten minutes of a dialogue of the same two voices as people talk: turns of
// 2 to 20 s (sentences of one voice in a row, the last cut to length), about
// half of them starting up to 0.5 s before the other voice has finished,
// the rest after a pause of 0.1 to 0.6 s. Seeded, the same every run.
const test::Conversation &tenMinutesOfDialogue();

} // namespace dunmar::speech::bench
