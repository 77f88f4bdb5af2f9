// The helper's guided tour: six steps in its own panel, all make-believe.
// What the user says or types is only quoted back; nothing reaches the
// assistant, the voice flow or the stores.

#include "MacHelper.h"

#include "desktop/HelperAction.h"
#include "desktop/HelperKeys.h"
#include "kit/CommandListener.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

lessonTexts::Keys MacHelper::lessonKeys() const
{
    return {lessonSteps, helperKeys::keyName(callKey()), helperKeys::keyName(talkKey())};
}

bool MacHelper::lessonSpeaking() const
{
    return m_lesson == HelperLesson::SpeakTalk || m_lesson == HelperLesson::SpeakTap;
}

void MacHelper::showLesson(const QString &mood, const QString &reply)
{
    m_panel.mood = mood;
    m_panel.heard.clear();
    m_panel.reply = reply;
    show();
}

void MacHelper::beginLesson(HelperLesson lesson)
{
    m_lesson = lesson;
    showLesson(lessonTexts::stepMood(lesson), lessonTexts::stepReply(lesson, lessonKeys()));
}

void MacHelper::nextLesson(void (MacHelper::*step)(), double seconds)
{
    m_tutorialTask.stop();
    m_tutorialStep = [this, step] { (this->*step)(); };
    m_tutorialTask.start(qint64(seconds * 1000.0 + 0.5));
}

void MacHelper::startLessons()
{
    m_hideTask.stop();
    m_hideWork = nullptr;
    m_tutorialTask.stop();
    m_tutorialStep = nullptr;
    dropReminder();
    setChoices({});
    cancelListening();
    startCompanion();
    beginLesson(HelperLesson::Intro);
    nextLesson(&MacHelper::lessonTalk, 7);
}

void MacHelper::finishLessons()
{
    m_tutorialTask.stop();
    m_tutorialStep = nullptr;
    m_lesson.reset();
    cancelListening();
    if (m_settings)
        m_settings->setValue(QStringLiteral("helperTutorialSeen"), true);
    showLesson(QStringLiteral("happy"), lessonTexts::finished(lessonKeys()));
    settleLater(6);
}

void MacHelper::lessonTalk() { beginLesson(HelperLesson::Talk); }
void MacHelper::lessonTap() { beginLesson(HelperLesson::Tap); }
void MacHelper::lessonWrite() { beginLesson(HelperLesson::Write); }
void MacHelper::lessonShot() { beginLesson(HelperLesson::Shot); }
void MacHelper::lessonDrag() { beginLesson(HelperLesson::Drag); }

// Seven frames of the clock, 0:00 to 0:06, then thinking and done: staged,
// with no capture and no voice flow.
void MacHelper::lessonRecord()
{
    m_lesson = HelperLesson::Record;
    lessonRecordFrame(0);
}

void MacHelper::lessonRecordFrame(int second)
{
    const lessonTexts::Keys keys = lessonKeys();
    if (second <= 6) {
        showLesson(QStringLiteral("recording"), lessonTexts::recordFrame(keys, second));
        m_tutorialStep = [this, second] { lessonRecordFrame(second + 1); };
        m_tutorialTask.start(1000);
    } else if (second == 7) {
        showLesson(QStringLiteral("thinking"), lessonTexts::recordThinking(keys));
        m_tutorialStep = [this] { lessonRecordFrame(8); };
        m_tutorialTask.start(4500);
    } else if (second == 8) {
        showLesson(QStringLiteral("done"), lessonTexts::recordDone(keys));
        nextLesson(&MacHelper::lessonDrag, 6);
    }
}

bool MacHelper::lessonAction(const QString &text)
{
    if (!m_lesson)
        return false;
    const HelperAction action = HelperAction::parse(text);
    // ✕ closes the panel and the bubble's ✕ clears its line, as they always do;
    // either ends the tour first.
    if (action.kind == HelperAction::Kind::Close || action.kind == HelperAction::Kind::Dismiss) {
        finishLessons();
        return false;
    }
    if (action.kind == HelperAction::Kind::Help) {
        startLessons();
        return true;
    }
    const bool mic = action.kind == HelperAction::Kind::Mic;
    switch (*m_lesson) {
    case HelperLesson::Talk:
        if (text == QLatin1String("talkStart")) {
            m_lesson = HelperLesson::SpeakTalk;
            listen(false);
            showLesson(QStringLiteral("listening"), lessonTexts::stepReply(HelperLesson::SpeakTalk, lessonKeys()));
        }
        break;
    case HelperLesson::SpeakTalk:
        if (text == QLatin1String("talkEnd"))
            m_ear->finish();
        break;
    case HelperLesson::Tap:
        if (mic) {
            m_lesson = HelperLesson::SpeakTap;
            listen(false);
            showLesson(QStringLiteral("listening"), lessonTexts::stepReply(HelperLesson::SpeakTap, lessonKeys()));
        }
        break;
    case HelperLesson::SpeakTap:
        if (mic)
            m_ear->finish();
        break;
    case HelperLesson::Write:
        if (text.startsWith(QLatin1String("say:")))
            lessonHeard(text.mid(4));
        break;
    case HelperLesson::Shot:
        if (action.kind == HelperAction::Kind::NewShot) {
            showLesson(QStringLiteral("love"), lessonTexts::shotTaken());
            nextLesson(&MacHelper::lessonRecord, 6);
        } else if (mic) {
            showLesson(QStringLiteral("wink"), lessonTexts::shotSkipped());
            nextLesson(&MacHelper::lessonRecord, 3.5);
        }
        break;
    case HelperLesson::Drag:
        if (action.kind == HelperAction::Kind::Dragged) {
            const QStringList lines = lessonTexts::draggedLines();
            showLesson(QStringLiteral("happy"), lines.at(draw(0, int(lines.size()) - 1)));
            nextLesson(&MacHelper::finishLessons, 4.5);
        }
        break;
    case HelperLesson::Intro:
    case HelperLesson::Record:
        break;
    }
    return true;
}

void MacHelper::lessonHeard(const QString &raw)
{
    if (!m_lesson)
        return;
    const HelperLesson lesson = *m_lesson;
    const QString text = raw.trimmed();
    platform::log(QStringLiteral("помощник Mac: урок услышал %1 знаков").arg(text.size()));
    if (text.isEmpty()) {
        showLesson(QStringLiteral("surprised"), lessonTexts::nothingHeard());
        nextLesson(lesson == HelperLesson::SpeakTalk ? &MacHelper::lessonTalk
                   : lesson == HelperLesson::SpeakTap ? &MacHelper::lessonTap
                                                       : &MacHelper::lessonWrite,
                   2.5);
        return;
    }
    static const char *const moods[] = {"love", "happy", "wink"};
    showLesson(QString::fromLatin1(moods[draw(0, 2)]), praise(lesson, text));
    nextLesson(lesson == HelperLesson::SpeakTalk ? &MacHelper::lessonTap
               : lesson == HelperLesson::SpeakTap ? &MacHelper::lessonWrite
                                                   : &MacHelper::lessonShot,
               6);
}

QString MacHelper::praise(HelperLesson lesson, const QString &text)
{
    const QStringList lines = lessonTexts::praiseLines(lesson, text);
    return lines.at(draw(0, int(lines.size()) - 1));
}

// Without speech the speaking steps cannot be done: the reason stays on the
// panel and the tour goes on to the step after.
void MacHelper::lessonListenFailed(const QString &error)
{
    if (!lessonSpeaking())
        return;
    const bool talkStep = m_lesson == HelperLesson::SpeakTalk;
    m_lesson = talkStep ? HelperLesson::Talk : HelperLesson::Tap;
    showLesson(QStringLiteral("surprised"), error);
    nextLesson(talkStep ? &MacHelper::lessonTap : &MacHelper::lessonWrite, 6);
}

} // namespace dunmar
