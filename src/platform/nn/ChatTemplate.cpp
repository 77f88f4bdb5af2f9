#include "platform/nn/ChatTemplate.h"

#include "platform/nn/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dunmar::nn {

ChatTemplate ChatTemplate::fromConfigFile(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.exists())
        throw Error(path + ": missing");
    if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20))
        throw Error(path + ": cannot be read");
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw Error(path + ": not a JSON object (" + err.errorString().toStdString() + ")");
    const QJsonValue t = doc.object().value(QLatin1String("chat_template"));
    QString source;
    if (t.isString()) {
        source = t.toString();
    } else if (t.isArray()) {
        for (const QJsonValue &v : t.toArray())
            if (v.toObject().value(QLatin1String("name")).toString() == QLatin1String("default"))
                source = v.toObject().value(QLatin1String("template")).toString();
    }
    if (source.isEmpty())
        throw Error(path + ": no chat_template");
    return fromTemplate(source.toStdString(), path);
}

namespace {

// The system turn a template writes when the chat opens with another role
// ("if loop.first and messages[0]['role'] != 'system'"), or empty.
std::string defaultSystemOf(const std::string &source)
{
    const std::size_t guard = source.find("messages[0]['role'] != 'system'");
    const std::string open = "'<|im_start|>system";
    std::size_t from = guard == std::string::npos ? guard : source.find(open, guard);
    if (from == std::string::npos)
        return {};
    from += open.size();
    if (source.compare(from, 1, "\n") == 0)
        from += 1;
    else if (source.compare(from, 2, "\\n") == 0)
        from += 2;
    else
        return {};
    const std::size_t to = source.find("<|im_end|>", from);
    if (to == std::string::npos)
        return {};
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (source[i] == '\\' && i + 1 < to && source[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += source[i];
        }
    }
    return text;
}

} // namespace

ChatTemplate ChatTemplate::fromTemplate(const std::string &source, const std::string &label)
{
    ChatTemplate t;
    // ChatML: each turn "<|im_start|>role\n…<|im_end|>\n".
    // Written in more than one way by the families that use it; what they share
    // is a turn opened by <|im_start|> and the role, closed by <|im_end|>.
    // A line break in a template's string is written as "\\n" or as itself.
    bool opens = false;
    for (const char *lineBreak : {"\\n", "\n"})
        opens = opens || source.find("'<|im_start|>' + message.role + '" + std::string(lineBreak) + "'") != std::string::npos
                || source.find("'<|im_start|>' + message['role'] + '" + std::string(lineBreak) + "'") != std::string::npos;
    opens = opens || source.find("<|im_start|>{{ message['role'] }}\n") != std::string::npos
            || source.find("<|im_start|>{{ message.role }}\n") != std::string::npos;
    if (opens && source.find("<|im_end|>") != std::string::npos) {
        t.m_format = Format::ChatML;
        t.m_thinking = source.find("enable_thinking is defined and enable_thinking is false") != std::string::npos
                       && source.find("'<think>\\n\\n</think>\\n\\n'") != std::string::npos;
        t.m_defaultSystem = defaultSystemOf(source);
        return t;
    }
    throw Error(label + ": chat template is not one this runtime knows");
}

std::string ChatTemplate::render(const std::vector<ChatMessage> &messages, bool addGenerationPrompt,
                                 bool enableThinking) const
{
    std::string out;
    if (!messages.empty() && messages.front().role != "system" && !m_defaultSystem.empty())
        out += "<|im_start|>system\n" + m_defaultSystem + "<|im_end|>\n";
    for (const ChatMessage &m : messages) {
        std::string content = m.content;
        if (m.role == "assistant") {
            // Earlier answers are kept without their thinking.
            const std::size_t close = content.rfind("</think>");
            if (close != std::string::npos) {
                content = content.substr(close + 8);
                content.erase(0, content.find_first_not_of('\n') == std::string::npos ? content.size() : content.find_first_not_of('\n'));
            }
        }
        out += "<|im_start|>" + m.role + "\n" + content + "<|im_end|>\n";
    }
    if (addGenerationPrompt) {
        out += "<|im_start|>assistant\n";
        if (m_thinking && !enableThinking)
            out += "<think>\n\n</think>\n\n";
    }
    return out;
}

} // namespace dunmar::nn
