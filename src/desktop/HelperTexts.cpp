#include "HelperTexts.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

namespace dunmar::helperTexts {

QString addedNoun(int count, bool english)
{
    return pluralForm(count, "задачу", "задачи", "задач", english);
}

QString added(int count, bool english)
{
    if (count <= 0)
        return uiText("Сохранил");
    return uiText("Добавил %1 %2 — они в «Задачах»").arg(count).arg(addedNoun(count, english));
}

QString noteReply(const QString &summary, const QStringList &tasks)
{
    QString reply = uiText("Заметка готова");
    QString said = summary.trimmed();
    if (!said.isEmpty()) {
        if (said.size() > 140)
            said = said.left(140) + QStringLiteral("…");
        reply += QStringLiteral(": ") + said;
    }
    for (qsizetype i = 0; i < tasks.size() && i < 4; ++i)
        reply += QStringLiteral("\n• ") + tasks.at(i);
    if (tasks.size() > 4)
        reply += u'\n' + uiText("…и ещё %1").arg(tasks.size() - 4);
    return reply;
}

QList<HelperChoice> noteChoices(int tasks)
{
    if (tasks > 0)
        return {{QStringLiteral("add"), uiText("Добавить задачи (%1)").arg(tasks), true},
                {QStringLiteral("open"), uiText("Проверить в Дунмаре"), false}};
    return {{QStringLiteral("open"), uiText("Открыть в Дунмаре"), true}, {QStringLiteral("ok"), uiText("Понятно"), false}};
}

QString RecordingLine::at(qint64 seconds) const
{
    const qint64 s = qMax<qint64>(0, seconds);
    return first + QStringLiteral(" · %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')) + second;
}

RecordingLine recordingLine(VoiceKind kind, const QString &callKeyName)
{
    if (kind == VoiceKind::Note)
        return {uiText("Записываю заметку"),
                u'\n' + uiText("Нажмите на меня или дважды %1 — закончить, ✕ — не сохранять").arg(callKeyName)};
    return {uiText("Записываю совещание"),
            u'\n' + uiText("Нажмите на меня или дважды %1 — закончить, ✕ — без разбора").arg(callKeyName)};
}

QString greeting(const QString &talkKeyName)
{
    return uiText("Я тут. Держите %1 и говорите — или напишите мне ✎").arg(talkKeyName);
}

} // namespace dunmar::helperTexts
