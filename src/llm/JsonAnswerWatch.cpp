#include "llm/JsonAnswerWatch.h"

namespace dunmar {

namespace {

constexpr std::string_view thinkOpen = "<think>";
constexpr std::string_view thinkClose = "</think>";

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The lead, white space aside, is the opening of a thinking block.
bool opensThinking(const std::string &lead)
{
    std::size_t from = 0;
    while (from < lead.size() && isSpace(lead[from]))
        ++from;
    return std::string_view(lead).substr(from) == thinkOpen;
}

} // namespace

JsonAnswerWatch::Verdict JsonAnswerWatch::feed(std::string_view chunk)
{
    for (const char c : chunk) {
        if (m_verdict != Verdict::Open)
            break;
        ++m_seen;
        step(c);
    }
    return m_verdict;
}

void JsonAnswerWatch::step(char c)
{
    switch (m_phase) {
    case Phase::Lead:
        if (c == '{') {
            m_phase = Phase::Object;
            m_depth = 1;
            m_lead.clear();
            return;
        }
        m_lead.push_back(c);
        if (opensThinking(m_lead)) {
            m_phase = Phase::Thinking;
            m_lead.clear();
        } else if (m_lead.size() > leadBytes) {
            m_verdict = Verdict::Hopeless;
        }
        return;
    case Phase::Thinking:
        m_lead.push_back(c);
        if (m_lead.size() > thinkClose.size())
            m_lead.erase(0, m_lead.size() - thinkClose.size());
        if (m_lead == thinkClose) {
            m_phase = Phase::Lead;
            m_lead.clear();
        }
        return;
    case Phase::Object:
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{') {
            ++m_depth;
        } else if (c == '}' && --m_depth == 0) {
            m_verdict = Verdict::Closed;
        }
        return;
    }
}

} // namespace dunmar
