#pragma once

#include <QList>
#include <QString>

#include <optional>

// Answers to questions about using the program, from a fixed table.
namespace dunmar::AppHelp {

struct Entry {
    QString keys;
    QString answer;
    QString keysEn;
    QString answerEn;
};

const QList<Entry> &entries();

bool isHowToQuestion(const QString &text);

// The answer of the entry whose keys meet most words of the question, in the
// program's language or the question's; none when the text is not a how-to
// question (unless forced) or meets no entry.
std::optional<QString> answer(const QString &text, bool force);

} // namespace dunmar::AppHelp
