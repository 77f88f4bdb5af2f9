#pragma once

#include "assistant/AssistantReply.h"
#include "kit/AppTypes.h"
#include "voiceflow/VoiceKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace dunmar {

// The voice flow as the helper sees it.
struct HelperVoice
{
    enum class Phase { Idle, Recording, Processing, Result, Failed };
    struct Note
    {
        QString summary;
        QStringList tasks;   // titles
        bool operator==(const Note &) const = default;
    };
    Phase phase = Phase::Idle;
    VoiceKind kind = VoiceKind::Note;
    std::optional<Note> note;   // a note's result
    QString meetingId;          // a meeting's or call's, when it has one
    QString failure;            // why it failed
    QString modelOffer;         // a failure for want of the speech model: the offer of its download
    bool operator==(const HelperVoice &) const = default;
};

// What the helper uses of the rest of the program; the app fills it in.
// A missing entry does nothing and reads as empty, false or none.
struct HelperPort
{
    using History = QList<std::pair<QString, QString>>;
    std::function<QCoro::Task<AssistantReply>(QString text, History earlier)> runCommand;

    std::function<HelperVoice()> voice;
    std::function<void()> stopRecording;            // finish and analyse
    std::function<void()> cancelRecording;          // a note: drop it
    std::function<void()> finishWithoutAnalysis;    // a meeting or call: keep it unanalysed
    std::function<void()> addResultTasks;
    // The recording's own clock in seconds, paused time left out; without it
    // the panel counts from the moment the recording showed.
    std::function<double()> recordingSeconds;

    std::function<AppAlert()> alert;
    std::function<void(const AppAlert &)> setAlert;
    std::function<void()> completeReminder;
    std::function<void()> snoozeReminder;

    std::function<void()> openAsk;
    std::function<void()> openVoiceSheet;
    std::function<void(const QString &meetingId)> openPlan;
    std::function<void()> bringAppToFront;
    std::function<void()> openSpeechModelPage; // the settings page of the speech model
    // The shelf's "totasks:" path, handed to the screenshot tasks' own checked entry.
    std::function<void(const QString &path)> screenshotToTasks;

    std::function<bool()> mascotShown;
    std::function<QJsonObject()> look;
    std::function<bool()> strict;
    std::function<bool()> night;
    std::function<QString(bool night, int hour)> greetingLine;
    std::function<QString()> jokeLine;
    // People, then projects not archived; the command words follow them.
    std::function<QStringList()> names;
    std::function<bool()> english;
};

} // namespace dunmar
