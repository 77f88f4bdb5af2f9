#include "TinyTokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>

namespace dunmar::nn::test {

QString byteChar(int b)
{
    static int table[256];
    static bool ready = false;
    if (!ready) {
        int n = 0;
        for (int i = 0; i < 256; ++i) {
            const bool printable = (i >= '!' && i <= '~') || (i >= 0xa1 && i <= 0xac) || (i >= 0xae && i <= 0xff);
            table[i] = printable ? i : 256 + n++;
        }
        ready = true;
    }
    return QString(QChar(char16_t(table[b])));
}

namespace {

QJsonObject added(int id, const char *content, bool special)
{
    return {{"id", id}, {"content", content}, {"single_word", false}, {"lstrip", false}, {"rstrip", false},
            {"normalized", false}, {"special", special}};
}

} // namespace

namespace {

// The published byte-level layout around `vocab` and `merges`: NFC, the Qwen
// split pattern, the byte-level mapping and decoder, the three added tokens
// from `firstAdded` on.
std::string byteLevelJson(const QJsonObject &vocab, const QJsonArray &merges, int firstAdded)
{
    QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", merges}, {"byte_fallback", false},
                      {"unk_token", QJsonValue()}, {"ignore_merges", false}};
    const QString pattern = QStringLiteral(
        "(?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\\r\\n\\p{L}\\p{N}]?\\p{L}+|\\p{N}| ?[^\\s\\p{L}\\p{N}]+[\\r\\n]*|\\s*[\\r\\n]+|\\s+(?!\\S)|\\s+");
    QJsonObject byteLevel{{"type", "ByteLevel"}, {"add_prefix_space", false}, {"trim_offsets", false}, {"use_regex", false}};
    QJsonObject pre{{"type", "Sequence"}, {"pretokenizers", QJsonArray{
        QJsonObject{{"type", "Split"}, {"pattern", QJsonObject{{"Regex", pattern}}}, {"behavior", "Isolated"}, {"invert", false}},
        byteLevel}}};
    QJsonObject root{{"version", "1.0"}, {"added_tokens", QJsonArray{added(firstAdded, "<|endoftext|>", true),
                                                                      added(firstAdded + 1, "<|im_start|>", true),
                                                                      added(firstAdded + 2, "<|im_end|>", true)}},
                     {"normalizer", QJsonObject{{"type", "NFC"}}}, {"pre_tokenizer", pre}, {"decoder", byteLevel},
                     {"model", model}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject byteVocabulary()
{
    QJsonObject vocab;
    for (int b = 0; b < 256; ++b)
        vocab.insert(byteChar(b), b);
    return vocab;
}

} // namespace

std::string tinyTokenizerJson()
{
    QJsonObject vocab = byteVocabulary();
    const QString G = byteChar(' ');
    vocab.insert(G + "t", 256);
    vocab.insert("he", 257);
    vocab.insert(G + "the", 258);
    const QString d0 = byteChar(0xd0), bf = byteChar(0xbf), b8 = byteChar(0xb8);
    vocab.insert(d0 + bf, 259);
    vocab.insert(d0 + b8, 260);
    return byteLevelJson(vocab, QJsonArray{G + " t", "h e", G + "t he", d0 + " " + bf, QJsonArray{d0, b8}}, kTinyEndOfText);
}

std::string byteLevelTokenizerJson(const std::vector<std::pair<QString, QString>> &merges)
{
    QJsonObject vocab = byteVocabulary();
    QJsonArray list;
    for (const auto &[a, b] : merges) {
        if (!vocab.contains(a + b))
            vocab.insert(a + b, int(vocab.size()));
        list.append(QJsonArray{a, b});
    }
    return byteLevelJson(vocab, list, int(vocab.size()));
}

std::string tinyMetaspaceTokenizerJson()
{
    QJsonObject vocab{{"<unk>", 0}};
    for (int b = 0; b < 256; ++b)
        vocab.insert(QString::asprintf("<0x%02X>", b), 1 + b);
    vocab.insert(QStringLiteral("▁"), 257);
    vocab.insert("a", 258);
    vocab.insert("b", 259);
    vocab.insert(QStringLiteral("▁a"), 260);
    vocab.insert(QStringLiteral("▁ab"), 261);
    QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", QJsonArray{QStringLiteral("▁ a"), QStringLiteral("▁a b")}},
                      {"byte_fallback", true}, {"unk_token", "<unk>"}};
    QJsonObject root{{"added_tokens", QJsonArray{added(262, "</s>", true)}},
                     {"normalizer", QJsonValue()},
                     {"pre_tokenizer", QJsonObject{{"type", "Metaspace"}, {"replacement", QStringLiteral("▁")},
                                                   {"prepend_scheme", "first"}, {"split", false}}},
                     {"decoder", QJsonObject{{"type", "Sequence"}, {"decoders", QJsonArray{
                         QJsonObject{{"type", "Replace"}, {"pattern", QJsonObject{{"String", QStringLiteral("▁")}}}, {"content", " "}},
                         QJsonObject{{"type", "ByteFallback"}}, QJsonObject{{"type", "Fuse"}},
                         QJsonObject{{"type", "Strip"}, {"content", " "}, {"start", 1}, {"stop", 0}}}}}},
                     {"model", model}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

std::string tinyTokenizerConfigJson()
{
    const QString chatTemplate = QStringLiteral(
        "{%- for message in messages %}\n"
        "    {%- if (message.role == \"user\") or (message.role == \"system\") %}\n"
        "        {{- '<|im_start|>' + message.role + '\\n' + message.content + '<|im_end|>' + '\\n' }}\n"
        "    {%- endif %}\n"
        "{%- endfor %}\n"
        "{%- if add_generation_prompt %}\n"
        "    {{- '<|im_start|>assistant\\n' }}\n"
        "    {%- if enable_thinking is defined and enable_thinking is false %}\n"
        "        {{- '<think>\\n\\n</think>\\n\\n' }}\n"
        "    {%- endif %}\n"
        "{%- endif %}");
    QJsonObject root{{"chat_template", chatTemplate}, {"eos_token", "<|im_end|>"}, {"bos_token", QJsonValue()}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

void writeTinyTokenizer(const std::string &folder)
{
    std::ofstream(folder + "/tokenizer.json") << tinyTokenizerJson();
    std::ofstream(folder + "/tokenizer_config.json") << tinyTokenizerConfigJson();
}

} // namespace dunmar::nn::test
