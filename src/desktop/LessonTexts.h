#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// The guided tour's steps, in order. The two "Speak" steps are the listening
// halves of Talk and Tap.
enum class HelperLesson { Intro, Talk, SpeakTalk, Tap, SpeakTap, Write, Shot, Record, Drag };

namespace lessonTexts {

// What the step texts put in: the number of numbered steps and the two keys'
// names as the sentences need them ("правый Super", "правый Alt").
struct Keys
{
    int total = 6;
    QString call;
    QString talk;
};

// The mood and reply a step shows when it begins (not Record, which stages
// its own frames).
QString stepMood(HelperLesson lesson);
QString stepReply(HelperLesson lesson, const Keys &keys);

// The staged recording: the frame at `second` (0:00 … 0:06), then the
// thinking and done frames.
QString recordFrame(const Keys &keys, int second);
QString recordThinking(const Keys &keys);
QString recordDone(const Keys &keys);

// The text as praise quotes it: over 60 characters, the first 60 and "…".
QString quoted(const QString &text);
// The three praise lines for what was said or typed in `lesson`.
QStringList praiseLines(HelperLesson lesson, const QString &text);
// The three answers to a moved panel.
QStringList draggedLines();

QString nothingHeard();
QString shotTaken();
QString shotSkipped();
QString finished(const Keys &keys);

} // namespace lessonTexts
} // namespace dunmar
