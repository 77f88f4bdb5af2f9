#pragma once

#include <QDateTime>
#include <QString>

namespace dunmar {

// Today's date as the prompts say it: «понедельник, 14 декабря 2026 (2026-12-14)».
QString promptDateLine(const QDateTime &moment);
QString promptDateLine(const QDateTime &moment, bool english);

// The system prompt sent with every piece of dictated text.
QString dictationPrompt(const QString &dateLine);
QString dictationPrompt(const QString &dateLine, bool english);

// Shared by the note digest and the meeting planner.
QString noteMergePrompt(bool english);
QString taskDuplicatePrompt(bool english);

// The meeting planner's own prompts.
QString meetingPiecePrompt(const QString &dateLine, int voices, bool english);
QString meetingTidyPrompt(bool english);
QString meetingStagePrompt(bool english);

} // namespace dunmar
