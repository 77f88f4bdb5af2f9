#include "app/HelperWiring.h"

#include "assistant/ScreenshotTasks.h"
#include "desktop/DesktopHelper.h"
#include "kit/Formatters.h"
#include "kit/SpeechModelOffer.h"
#include "kit/Theme.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotLook.h"
#include "meetings/PlanReminders.h"
#include "model/AppModel.h"
#include "people/PeopleStore.h"
#include "projects/ProjectStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QPointer>

#include <qcorotask.h>

namespace dunmar {

namespace {

HelperVoice voiceOf(const VoiceFlow &flow)
{
    HelperVoice v;
    switch (flow.phase().kind) {
    case VoicePhase::Kind::Idle: v.phase = HelperVoice::Phase::Idle; break;
    case VoicePhase::Kind::Recording: v.phase = HelperVoice::Phase::Recording; break;
    case VoicePhase::Kind::Processing: v.phase = HelperVoice::Phase::Processing; break;
    case VoicePhase::Kind::Result: v.phase = HelperVoice::Phase::Result; break;
    case VoicePhase::Kind::Failed: v.phase = HelperVoice::Phase::Failed; break;
    }
    v.kind = flow.kind();
    if (const auto result = flow.noteResult()) {
        HelperVoice::Note note {result->summary, {}};
        for (const TaskItem &task : result->tasks)
            note.tasks << task.title;
        v.note = note;
    }
    if (const auto id = flow.meetingID())
        v.meetingId = id->toString(QUuid::WithoutBraces);
    if (v.phase == HelperVoice::Phase::Failed) {
        v.failure = flow.failureMessage();
        if (flow.failureOffersSpeechModel())
            v.modelOffer = speechModelOffer({}, flow.speechModelBytes()).action;
    }
    return v;
}

// A coroutine of its own, so that what it holds lives in its frame.
QCoro::Task<> playHelperStates(QPointer<DesktopHelper> helper)
{
    if (helper)
        co_await helper->playStates();
}

} // namespace

void wireHelper(DesktopHelper &helper, AppModel *model, std::function<bool()> bringForward)
{
    VoiceFlow *flow = model->voice();
    HelperPort port;
    port.runCommand = [model](QString text, HelperPort::History earlier) { return model->runCommand(text, earlier); };
    port.voice = [flow] { return voiceOf(*flow); };
    port.stopRecording = [flow] { QCoro::connect(flow->stop(), flow, [] {}); };
    port.cancelRecording = [flow] { flow->cancel(); };
    port.finishWithoutAnalysis = [flow] { QCoro::connect(flow->stopWithoutAnalysis(), flow, [] {}); };
    port.addResultTasks = [flow] { flow->addResultTasks(); };
    port.recordingSeconds = [flow] { return flow->elapsed(); };
    port.alert = [model] { return model->alert(); };
    port.setAlert = [model](const AppAlert &alert) { model->setAlert(alert); };
    port.completeReminder = [model] { PlanReminders(*model->reminders(), *model->meetings(), *model->nav()).completeReminder(); };
    port.snoozeReminder = [model] { PlanReminders(*model->reminders(), *model->meetings(), *model->nav()).snoozeReminder(); };
    port.openAsk = [model] { model->setAskOpen(true); };
    port.openVoiceSheet = [model] { model->openSheet(AppSheet::Kind::Voice); };
    port.openPlan = [model](const QString &id) {
        model->setPlanTab(PlanTab::Value::Plan);
        model->openMeetingPlan(QUuid::fromString(id));
    };
    port.bringAppToFront = [bringForward] { bringForward(); };
    port.openSpeechModelPage = [model, flow] {
        // A run that failed for want of the model waits for it; its failure is done with.
        if (flow->failureOffersSpeechModel())
            flow->cancel();
        model->nav()->openSpeechModelPage();
    };
    port.screenshotToTasks = [model](const QString &path) { model->screenshots()->startFromHelper(path); };
    port.mascotShown = [] { return mascot::isShown(); };
    port.look = [] { return mascot::panelLook().toJson(); };
    port.strict = [] { return plainLook(); };
    port.night = [] { return MascotLife::shared()->isNight(); };
    port.greetingLine = [](bool night, int hour) { return MascotJokeWriter::listeningLine(night, hour); };
    port.jokeLine = [] { return MascotJokeWriter::shared()->nextLine(MascotJokeWriter::Kind::solo, MascotJokeWriter::soloLines()); };
    port.names = [model] {
        QStringList names = model->people()->names();
        for (const Project &p : model->projects()->projects())
            if (!p.isArchived())
                names << p.name;
        return names;
    };
    port.english = [] { return appLanguageIsEnglish(); };
    helper.setPort(std::move(port));

    const QPointer<DesktopHelper> target(&helper);
    QObject::connect(flow, &VoiceFlow::phaseChanged, &helper, [target, flow] { target->mirrorPhase(voiceOf(*flow)); });
    QObject::connect(flow, &VoiceFlow::noteResultChanged, &helper, [target, flow] { target->mirrorPhase(voiceOf(*flow)); });
    QObject::connect(model, &AppModel::alertChanged, &helper, [target, model] { target->alertChanged(model->alert().id); });
    // A due reminder goes to the panel when it can take it; the window's
    // alert card then stays away.
    model->helperTakesReminder = [target](const AppAlert &alert) { return target && target->showReminder(alert); };
    model->helperLive = [target] { return target && target->live(); };
    model->helperListen = [target] {
        if (target && target->live())
            target->listen(true);
    };
    // The mascot's demo plays the helper's states and lessons.
    LifeHelperSteps steps;
    steps.absent = [target] { return !target || !target->live(); };
    steps.playStates = [target] { return playHelperStates(target); };
    steps.stopStates = [target] {
        if (target)
            target->stopStates();
    };
    steps.startLessons = [target] {
        if (target)
            target->startLessons();
    };
    MascotLife::shared()->setHelperSteps(std::move(steps));
}

} // namespace dunmar
