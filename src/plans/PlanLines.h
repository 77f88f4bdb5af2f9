#pragma once

#include "meetings/Meeting.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace dunmar {

// The texts and flags of the plan cards, stages and task rows, worked out
// from the records alone.
namespace planLines {

QString kindIcon(const Meeting &m); // "phone" for a call, "person.3" otherwise
// "Звонок · 12 мин"
QString metaText(const Meeting &m);
// Ready, younger than ten minutes and nothing done yet.
bool isFresh(const Meeting &m, const QDateTime &now);
// "Разбираю" when the voice flow works on this meeting, "Ждёт разбора" otherwise.
QString processingLabel(const Meeting &m, const std::optional<QUuid> &flowMeeting);
// The card's row for the plans list: "id", "title", "kindIcon", "meta",
// "pinned", "date", "fresh", "state" ("processing", "progress", "summary",
// "warning", "none"), "statusText", "segments" (fills), "progressText",
// "nextTitle", "nextDue", "accessibleName", and the swipe actions' "pinTitle",
// "pinIcon" and "deleteTitle".
QVariantMap cardRow(const Meeting &m, const QDateTime &now, const std::optional<QUuid> &flowMeeting);

// The pin action: "Закрепить" with "pin.fill", or "Открепить" with
// "pin.slash.fill" while pinned.
QString pinTitle(const Meeting &m);
QString pinIcon(const Meeting &m);
// "Удалить «Планёрка»?"; a blank title gives the kind's word.
QString deleteQuestion(const Meeting &m);

// "ЭТАП 2 · 1 ИЗ 3 · СРОЧНО", "ЭТАП 1 · ГОТОВ".
QString stageHeader(const PlanStage &stage, int index);
bool stageDone(const PlanStage &stage);
bool stageUrgent(const PlanStage &stage);
bool stageInReminders(const PlanStage &stage);

// "Марина · Завтра", "Не назначено · без срока".
QString ownerLine(const PlanTask &task, const Meeting &m);
// "Поручено: Олег · в работе · Завтра".
QString assignmentLine(const Delegation &d);
// "Голос <n+1>" for a speaker the meeting lacks.
QString speakerName(const Meeting &m, qint64 speaker);
// Whole seconds of a window, halves away from zero.
qint64 windowSeconds(double start, double end);

} // namespace planLines
} // namespace dunmar
