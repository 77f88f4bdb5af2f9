// Our tokeniser and chat template against outside implementations on a
// published model's files: ids from Hugging Face's tokenizers, chat text from
// the model's template rendered by Jinja2. scripts/nn-reference.sh prepares
// them (ctest's nn_reference_setup); without them the test fails.
#include "platform/nn/ChatTemplate.h"
#include "platform/nn/Tokenizer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace dunmar::nn;

namespace {

std::string referenceFolder()
{
    if (const char *env = std::getenv("DUNMAR_NN_TOKENIZER_REFERENCE"))
        return env;
    return DUNMAR_NN_TOKENIZER_REFERENCE_DIR;
}

std::vector<int> ids(const QJsonValue &v)
{
    std::vector<int> out;
    for (const QJsonValue &x : v.toArray())
        out.push_back(x.toInt());
    return out;
}

} // namespace

TEST(TokenizerReference, PublishedVocabularyAgreesWithTheOutsideTokeniser)
{
    const std::string folder = referenceFolder();
    QFile file(QString::fromStdString(folder + "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        FAIL() << "no reference in " << folder << ": run scripts/nn-reference.sh <build folder>";
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    std::cout << "reference model: " << expected.value("model").toString().toStdString() << "\n";
    auto tokenizer = Tokenizer::fromFile(folder + "/tokenizer.json");
    const QJsonArray lines = expected.value("lines").toArray();
    ASSERT_GE(lines.size(), 300);
    int mismatched = 0;
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        const std::string text = line.value("text").toString().toStdString();
        const std::vector<int> theirs = ids(line.value("ids"));
        const std::vector<int> ours = tokenizer->encode(text);
        if (ours != theirs && ++mismatched < 5)
            ADD_FAILURE() << "encode differs for: " << text;
        EXPECT_EQ(tokenizer->decode(theirs), line.value("decoded").toString().toStdString()) << text;
    }
    EXPECT_EQ(mismatched, 0);

    const ChatTemplate chat = ChatTemplate::fromConfigFile(folder + "/tokenizer_config.json");
    EXPECT_EQ(chat.knowsThinking(), expected.value("thinking").toBool());
    const QJsonArray chats = expected.value("chats").toArray();
    ASSERT_GE(chats.size(), 42);
    for (const QJsonValue &v : chats) {
        const QJsonObject c = v.toObject();
        std::vector<ChatMessage> messages;
        for (const QJsonValue &m : c.value("messages").toArray())
            messages.push_back({m.toObject().value("role").toString().toStdString(), m.toObject().value("content").toString().toStdString()});
        const std::string rendered = chat.render(messages, true, false);
        EXPECT_EQ(rendered, c.value("text").toString().toStdString());
        EXPECT_EQ(tokenizer->encode(rendered), ids(c.value("ids")));
    }
}
