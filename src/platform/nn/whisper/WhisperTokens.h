#pragma once

#include <string>

namespace dunmar::nn {

class Tokenizer;

// The special tokens of a Whisper vocabulary, found by name in the tokeniser.
struct WhisperTokens
{
    int endOfText = -1;
    int startOfTranscript = -1;
    int translate = -1;
    int transcribe = -1;
    int startOfPrev = -1;
    int noSpeech = -1;        // "<|nospeech|>", or "<|nocaptions|>" in older vocabularies
    int noTimestamps = -1;
    int timestampBegin = -1;  // "<|0.00|>"; each next id is 0.02 s later
    int firstSpecial = -1;    // the lowest id of any special token

    int language(const std::string &code) const;   // "<|ru|>"; -1 when the vocabulary lacks it
    bool isTimestamp(int id) const { return id >= timestampBegin; }
    double seconds(int id) const { return (id - timestampBegin) * 0.02; }

    static WhisperTokens of(const Tokenizer &tokenizer); // throws Error when a needed token is missing

private:
    const Tokenizer *m_tokenizer = nullptr;
};

} // namespace dunmar::nn
