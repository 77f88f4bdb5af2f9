#pragma once

#include "tasks/TaskItem.h"

#include <QList>
#include <QString>

namespace dunmar {

// Where the flow stands; a failure carries the text shown to the user.
struct VoicePhase
{
    enum class Kind { Idle, Recording, Processing, Result, Failed };
    Kind kind = Kind::Idle;
    QString message;

    static VoicePhase idle() { return {}; }
    static VoicePhase recording() { return {Kind::Recording, {}}; }
    static VoicePhase processing() { return {Kind::Processing, {}}; }
    static VoicePhase result() { return {Kind::Result, {}}; }
    static VoicePhase failed(const QString &message) { return {Kind::Failed, message}; }
    bool operator==(const VoicePhase &) const = default;
};

// One row of the processing progress.
struct VoiceStep
{
    enum class State { Wait, Active, Done };
    int id = 0;
    QString label;
    QString detail;
    State state = State::Wait;
    bool operator==(const VoiceStep &) const = default;
};

// The result of a voice note.
struct NoteResult
{
    QString summary;
    QList<TaskItem> tasks;
    double duration = 0;
    int fillersRemoved = 0;
};

// The errors of the meeting pipeline; their texts are the failed phase's message.
namespace voiceFailure {
QString empty();     // "В записи не нашлось речи"
QString needsWiFi(); // "Модель речи скачается по Wi‑Fi — тогда и разберу запись"
// The speech model is not on this computer; `reason` is its download's
// failure text, empty when no download failed.
QString speechModelMissing(const QString &reason);
} // namespace voiceFailure

// One finished piece of live recognition.
struct LiveSegment
{
    double start = 0;
    double end = 0;
    QString text;
    bool operator==(const LiveSegment &) const = default;
};

} // namespace dunmar
