#pragma once

#include <string>
#include <string_view>

namespace dunmar {

// Follows an answer that should be one JSON object while it streams in, and
// tells when more text can no longer change what is read from it: the first
// object has closed, or a long lead has come without one opening. A leading
// <think>…</think> block is passed over, as the answer's reader drops it.
class JsonAnswerWatch
{
public:
    enum class Verdict { Open, Closed, Hopeless };

    // Bytes of lead text (outside a thinking block) allowed before the object.
    static constexpr std::size_t leadBytes = 400;

    Verdict feed(std::string_view chunk);
    Verdict verdict() const { return m_verdict; }
    // Bytes fed up to the one that settled the verdict, that one included
    // (where the object closed); all bytes fed while open.
    std::size_t settledAt() const { return m_seen; }

private:
    enum class Phase { Lead, Thinking, Object };
    void step(char c);

    Phase m_phase = Phase::Lead;
    Verdict m_verdict = Verdict::Open;
    std::string m_lead;  // lead so far, or the last bytes of a thinking block
    std::size_t m_seen = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

} // namespace dunmar
