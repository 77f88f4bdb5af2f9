#pragma once

#include <string>
#include <vector>

namespace dunmar::nn {

struct ChatMessage
{
    std::string role;    // "system", "user", "assistant"
    std::string content;
};

// The chat format a model ships in tokenizer_config.json. The families this
// runtime runs are built in; the shipped template string says which one
// applies, and one that is none of them is refused.
class ChatTemplate
{
public:
    enum class Format { ChatML };

    // Reads "chat_template" (a string, or the "default" entry of a list) of tokenizer_config.json.
    static ChatTemplate fromConfigFile(const std::string &path);          // throws Error
    static ChatTemplate fromTemplate(const std::string &source, const std::string &label);

    std::string render(const std::vector<ChatMessage> &messages, bool addGenerationPrompt = true,
                       bool enableThinking = false) const;
    Format format() const { return m_format; }
    bool knowsThinking() const { return m_thinking; }
    // The system turn the template puts first when the chat has none.
    const std::string &defaultSystem() const { return m_defaultSystem; }

private:
    Format m_format = Format::ChatML;
    bool m_thinking = false;
    std::string m_defaultSystem;
};

} // namespace dunmar::nn
