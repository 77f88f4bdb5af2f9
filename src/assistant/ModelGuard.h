#pragma once

#include "assistant/VoiceCommand.h"

#include <QList>
#include <QString>

namespace dunmar::assistant {

// Whether a command changes or removes a record the stores already hold
// (cancel, move, an alarm added to a meeting, a reminder cancelled, a task
// deleted or completed).
bool touchesExisting(VoiceCommand::Case kind);

// The model's commands a request may run, in their order:
// - a command on an existing record runs only when the request asks for that
//   kind of change (the rules read it so, or its own words say it: cancel,
//   move, complete, remind; a cancel also for a move, which the model writes
//   as a cancel and a new meeting) and what it points at is named in the
//   request: each person, each word of four letters or more of the search;
//   with no one named, only when the rules' command of that kind names no one
//   either (and, for a cancel, the same day);
// - nothing is added when the rules read only questions over the stores
//   (the agenda, the lists) or a screen to open;
// - the rest (answers, agendas, lists, new records) runs as the model says.
QList<VoiceCommand> requestKindCommands(const QList<VoiceCommand> &model, const QList<VoiceCommand> &rules,
                                        const QString &request);

// Whether each word of four letters or more of the text is said in the
// request, in any case ending (and there is one).
bool saidInRequest(const QString &text, const QString &request);

// Whether the model's actions say what the rules read, where the rules read
// the request: each of the rules' commands, in order, has one of the model's
// of its kind with a like title or search (half its words found either way),
// the same people and the same days; beside them the model may only add
// commands of other kinds whose words the request says. Answers and chat are
// not compared; rules that read only a note or a recording (from one word)
// hold the model to nothing.
bool agreesWithRules(const QList<VoiceCommand> &model, const QList<VoiceCommand> &rules, const QString &request,
                     const QDateTime &now);

} // namespace dunmar::assistant
