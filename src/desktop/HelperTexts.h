#pragma once

#include "desktop/HelperPanelState.h"
#include "voiceflow/VoiceKind.h"

#include <QString>
#include <QStringList>

namespace dunmar::helperTexts {

// The noun after "Добавил <n>": задачу, задачи, задач by the Russian rule;
// in English "задачу" for 1 and "задач" otherwise (the translation reads them).
QString addedNoun(int count, bool english);
// "Добавил 6 задач — они в «Задачах»", or "Сохранил" for none.
QString added(int count, bool english);

// A note's result: "Заметка готова", ": " and the summary (140 characters
// at most, then "…"), the first four tasks as "• " lines and "…и ещё <n>".
QString noteReply(const QString &summary, const QStringList &tasks);
QList<HelperChoice> noteChoices(int tasks);

// The two texts around the recording's clock, and the reply at `seconds`:
// "Записываю заметку · 1:05\nНажмите на меня или дважды правый Super — …".
struct RecordingLine
{
    QString first;
    QString second;
    QString at(qint64 seconds) const;
};
RecordingLine recordingLine(VoiceKind kind, const QString &callKeyName);

// "Я тут. Держите <talk key> и говорите — или напишите мне ✎".
QString greeting(const QString &talkKeyName);

} // namespace dunmar::helperTexts
