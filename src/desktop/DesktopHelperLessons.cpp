// The helper's guided tour: six steps in its own panel, all make-believe.
// What the user says or types is only quoted back; nothing reaches the
// assistant, the voice flow or the stores.

#include "DesktopHelper.h"

#include "desktop/HelperAction.h"
#include "desktop/HelperKeys.h"
#include "kit/CommandListener.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

lessonTexts::Keys DesktopHelper::lessonKeys() const
{
    return {lessonSteps, helperKeys::keyName(callKey()), helperKeys::keyName(talkKey())};
}

bool DesktopHelper::lessonSpeaking() const
{
    return m_lesson == HelperLesson::SpeakTalk || m_lesson == HelperLesson::SpeakTap;
}

void DesktopHelper::showLesson(const QString &mood, const QString &reply)
{
    m_panel.mood = mood;
    m_panel.heard.clear();
    m_panel.reply = reply;
    show();
}

void DesktopHelper::beginLesson(HelperLesson lesson)
{
    m_lesson = lesson;
    showLesson(lessonTexts::stepMood(lesson), lessonTexts::stepReply(lesson, lessonKeys()));
}

void DesktopHelper::nextLesson(void (DesktopHelper::*step)(), double seconds)
{
    m_tutorialTask.stop();
    m_tutorialStep = [this, step] { (this->*step)(); };
    m_tutorialTask.start(qint64(seconds * 1000.0 + 0.5));
}

void DesktopHelper::startLessons()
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
    nextLesson(&DesktopHelper::lessonTalk, 7);
}

void DesktopHelper::finishLessons()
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

void DesktopHelper::lessonTalk() { beginLesson(HelperLesson::Talk); }
void DesktopHelper::lessonTap() { beginLesson(HelperLesson::Tap); }
void DesktopHelper::lessonWrite() { beginLesson(HelperLesson::Write); }
void DesktopHelper::lessonShot() { beginLesson(HelperLesson::Shot); }
void DesktopHelper::lessonDrag() { beginLesson(HelperLesson::Drag); }

// Seven frames of the clock, 0:00 to 0:06, then thinking and done: staged,
// with no capture and no voice flow.
void DesktopHelper::lessonRecord()
{
    m_lesson = HelperLesson::Record;
    lessonRecordFrame(0);
}

void DesktopHelper::lessonRecordFrame(int second)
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
        nextLesson(&DesktopHelper::lessonDrag, 6);
    }
}

bool DesktopHelper::lessonAction(const QString &text)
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
            nextLesson(&DesktopHelper::lessonRecord, 6);
        } else if (mic) {
            showLesson(QStringLiteral("wink"), lessonTexts::shotSkipped());
            nextLesson(&DesktopHelper::lessonRecord, 3.5);
        }
        break;
    case HelperLesson::Drag:
        if (action.kind == HelperAction::Kind::Dragged) {
            const QStringList lines = lessonTexts::draggedLines();
            showLesson(QStringLiteral("happy"), lines.at(draw(0, int(lines.size()) - 1)));
            nextLesson(&DesktopHelper::finishLessons, 4.5);
        }
        break;
    case HelperLesson::Intro:
    case HelperLesson::Record:
        break;
    }
    return true;
}

void DesktopHelper::lessonHeard(const QString &raw)
{
    if (!m_lesson)
        return;
    const HelperLesson lesson = *m_lesson;
    const QString text = raw.trimmed();
    platform::log(QStringLiteral("настольный помощник: урок услышал %1 знаков").arg(text.size()));
    if (text.isEmpty()) {
        showLesson(QStringLiteral("surprised"), lessonTexts::nothingHeard());
        nextLesson(lesson == HelperLesson::SpeakTalk ? &DesktopHelper::lessonTalk
                   : lesson == HelperLesson::SpeakTap ? &DesktopHelper::lessonTap
                                                       : &DesktopHelper::lessonWrite,
                   2.5);
        return;
    }
    static const char *const moods[] = {"love", "happy", "wink"};
    showLesson(QString::fromLatin1(moods[draw(0, 2)]), praise(lesson, text));
    nextLesson(lesson == HelperLesson::SpeakTalk ? &DesktopHelper::lessonTap
               : lesson == HelperLesson::SpeakTap ? &DesktopHelper::lessonWrite
                                                   : &DesktopHelper::lessonShot,
               6);
}

QString DesktopHelper::praise(HelperLesson lesson, const QString &text)
{
    const QStringList lines = lessonTexts::praiseLines(lesson, text);
    return lines.at(draw(0, int(lines.size()) - 1));
}

// Without speech the speaking steps cannot be done: the reason stays on the
// panel and the tour goes on to the step after.
void DesktopHelper::lessonListenFailed(const QString &error)
{
    if (!lessonSpeaking())
        return;
    const bool talkStep = m_lesson == HelperLesson::SpeakTalk;
    m_lesson = talkStep ? HelperLesson::Talk : HelperLesson::Tap;
    showLesson(QStringLiteral("surprised"), error);
    nextLesson(talkStep ? &DesktopHelper::lessonTap : &DesktopHelper::lessonWrite, 6);
}

} // namespace dunmar
