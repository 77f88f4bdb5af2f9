#pragma once

#include "meetings/Meeting.h"
#include "speech/SpeakerSpan.h"
#include "speech/WhisperTranscription.h"

#include <QList>

#include <utility>

namespace dunmar::TurnBuilder {

using Word = speech::Word;

// Each word gets the voice of the span that overlaps it most (spans within
// one second count); none when no span comes that near.
QList<Word> assignSpeakers(QList<Word> words, QList<SpeakerSpan> spans);
// Every word of a sentence gets the voice that speaks most of it.
QList<Word> unifySentences(QList<Word> words);
// Turns of one voice each, voices numbered in the order first heard.
std::pair<QList<Turn>, QList<int>> build(QList<Word> words);
// Short interjections between two turns of one voice go to that voice.
QList<Turn> smooth(QList<Turn> turns);
// Voices with less talk time than the threshold fold into their neighbours.
QList<Turn> dropMinorSpeakers(QList<Turn> turns, double threshold);

// Internal passes, open for the tests.
QString cleanText(const QString &text);
QList<Turn> mergeAdjacent(const QList<Turn> &turns);

} // namespace dunmar::TurnBuilder
