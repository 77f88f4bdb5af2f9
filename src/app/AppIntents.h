#pragma once

#include "model/IntentHooks.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <functional>

namespace dunmar {

// One of the program's intents, offered as an action of its bus name and,
// for the two start intents, as an action of its desktop entry.
struct AppIntent {
    QString action;    // the action's name on the bus and in the desktop entry
    const char *title; // interface text
};

struct IntentResult {
    bool ok = true;
    QString error;
};

// The intents: start a meeting or a note, stop, pause or mark the running
// recording, through IntentHooks; mute or end the call under way, through
// the shared call engine (nothing without a call).
class AppIntents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static const QList<AppIntent> &all();
    static bool isKnown(const QString &action);

    // Runs the intent named by the action.
    QCoro::Task<IntentResult> perform(QString action);

    // A start intent: tries the start hook, and when nothing starts while the
    // program is in the background, asks for the foreground and tries again.
    QCoro::Task<IntentResult> startFromIntent(VoiceKind kind);
    // A control intent: hands the command to the control hook.
    QCoro::Task<> controlFromIntent(IntentCommand command);

    // The microphone of a live call on or off; the call under way ended.
    void toggleCallMute();
    void hangUpCall();

    // Brings the program's window forward; false when that cannot be done.
    std::function<bool()> continueInForeground;
};

} // namespace dunmar
