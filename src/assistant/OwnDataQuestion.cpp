#include "assistant/OwnDataQuestion.h"

#include "kit/Formatters.h"
#include "llm/TextModel.h"

namespace dunmar::OwnDataQuestion {

QString systemText(bool english)
{
    if (english)
        return QStringLiteral(
            "You are Dunmar, a work assistant. You answer the person's question using only their data below: meetings (numbered [1], [2]…), tasks and assignments. Today's date is given in the data.\n"
            "Answer in English, briefly and to the point: 1–5 sentences or a short list. Name people, deadlines and figures when they are there. If the answer isn't in the data, say so — don't make things up.\n"
            "If the answer comes from meetings, at the very end on a separate line write: SOURCES: 1, 3");
    return QString::fromUtf8(
        "Ты — Дунмар, помощник по работе. Отвечаешь на вопрос человека только по его данным ниже: совещания (с номерами [1], [2]…), задачи и поручения. Сегодняшняя дата указана в данных.\n"
        "Отвечай по-русски, коротко и по делу: 1–5 предложений или короткий список. Называй людей, сроки и цифры, если они есть. Если в данных ответа нет — так и скажи, не выдумывай.\n"
        "Если ответ взят из совещаний, в самом конце отдельной строкой напиши: ИСТОЧНИКИ: 1, 3");
}

QString userText(const QString &context, const QString &question, const QList<std::pair<QString, QString>> &history,
                 bool english)
{
    QString block = context + (english ? QStringLiteral("\n\nQUESTION: ") : QString::fromUtf8("\n\nВОПРОС: ")) + question;
    if (history.isEmpty())
        return block;
    QStringList entries;
    for (const auto &[q, a] : history)
        entries.append(english ? QStringLiteral("Q: ") + q + QStringLiteral("\nA: ") + a
                               : QString::fromUtf8("В: ") + q + QString::fromUtf8("\nО: ") + a);
    return (english ? QStringLiteral("Earlier in the conversation:\n") : QString::fromUtf8("Ранее в разговоре:\n"))
           + entries.join(u'\n') + QStringLiteral("\n\n") + block;
}

QCoro::Task<std::optional<AskContext::Answer>> ask(TextModel *model, QString question,
                                                   QList<std::pair<QString, QString>> history, QList<Meeting> meetings,
                                                   QList<TaskItem> tasks, QList<AskContext::Assignment> assignments,
                                                   QDateTime now)
{
    if (!model)
        co_return std::nullopt;
    const bool english = appLanguageIsEnglish();
    const AskContext::Built built = AskContext::build(question, meetings, tasks, assignments, now);
    const auto text = co_await model->complete(systemText(english), userText(built.text, question, history, english),
                                               maxTokens, temperature);
    if (!text)
        co_return std::nullopt;
    co_return AskContext::parseAnswer(*text, built.sources);
}

} // namespace dunmar::OwnDataQuestion
