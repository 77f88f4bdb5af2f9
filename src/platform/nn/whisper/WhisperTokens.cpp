#include "platform/nn/whisper/WhisperTokens.h"

#include "platform/nn/Error.h"
#include "platform/nn/Tokenizer.h"

namespace dunmar::nn {

int WhisperTokens::language(const std::string &code) const
{
    if (!m_tokenizer || code.empty() || code.size() > 8)
        return -1;
    const int id = m_tokenizer->idOf("<|" + code + "|>");
    return id >= 0 && m_tokenizer->isSpecial(id) && id < timestampBegin ? id : -1;
}

WhisperTokens WhisperTokens::of(const Tokenizer &tokenizer)
{
    WhisperTokens t;
    t.m_tokenizer = &tokenizer;
    const auto need = [&](const char *name) {
        const int id = tokenizer.idOf(name);
        if (id < 0)
            throw Error(std::string("tokenizer.json: the special token ") + name + " is missing");
        return id;
    };
    t.endOfText = need("<|endoftext|>");
    t.startOfTranscript = need("<|startoftranscript|>");
    t.translate = need("<|translate|>");
    t.transcribe = need("<|transcribe|>");
    t.startOfPrev = need("<|startofprev|>");
    t.noTimestamps = need("<|notimestamps|>");
    t.timestampBegin = need("<|0.00|>");
    t.noSpeech = tokenizer.idOf("<|nospeech|>");
    if (t.noSpeech < 0)
        t.noSpeech = need("<|nocaptions|>");
    t.firstSpecial = t.endOfText;
    for (int id = 0; id < tokenizer.vocabSize(); ++id)
        if (tokenizer.isSpecial(id)) {
            t.firstSpecial = std::min(t.firstSpecial, id);
            break;
        }
    if (t.timestampBegin <= t.noTimestamps || t.endOfText >= t.timestampBegin)
        throw Error("tokenizer.json: the timestamp tokens are not where a Whisper vocabulary has them");
    return t;
}

} // namespace dunmar::nn
