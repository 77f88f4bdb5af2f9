#include "mascot/MascotStage.h"

#include "kit/UiText.h"
#include "mascot/DemoRun.h"
#include "mascot/MascotLife.h"

#include <QPointer>

#include <utility>

namespace dunmar {

namespace {

void setDetail(MascotStage *stage, std::optional<QString> detail)
{
    if (MascotLife *life = stage->life())
        life->setDemoDetail(std::move(detail));
}

} // namespace

QString MascotStage::demoSpeakerName(int speaker)
{
    switch (speaker) {
    case sidebar:
        return uiText("помощник слева");
    case assistant:
        return uiText("помощник на странице");
    case messages:
        return uiText("за ноутбуком");
    case bob:
        return uiText("Zer Ero");
    default:
        return {};
    }
}

QCoro::Task<> MascotStage::playPlacementDemo(std::shared_ptr<DemoRun> run)
{
    if (!run)
        run = std::make_shared<DemoRun>();
    QPointer<MascotStage> self(this);
    // Cancelled but kept: the demo's own run is what stops this.
    cancelTalk();
    const QString countdown = uiText("Три!");
    for (const StageDialogue &dialogue : talkScript()) {
        if (run->cancelled())
            break;
        for (const StageLine &line : dialogue) {
            if (run->cancelled())
                break;
            setTalk(true, line.text, line.speaker);
            setDetail(this, line.speaker == assistant ? uiText("Помощник на странице") : uiText("Помощник слева"));
            co_await run->wait(lineMs(line.text));
            if (!self)
                co_return;
        }
        if (!run->cancelled() && !dialogue.isEmpty() && dialogue.constLast().text == countdown) {
            setBlink(true);
            co_await run->wait(demoBlinkMs);
            if (!self)
                co_return;
            setBlink(false);
        }
        hush();
        co_await run->wait(placementGapMs);
        if (!self)
            co_return;
    }
    setBlink(false);
    hush();
    setDetail(this, std::nullopt);
}

QCoro::Task<> MascotStage::playDemoLine(QList<StageDialogue> dialogues, QString title, std::shared_ptr<DemoRun> run)
{
    if (!run)
        run = std::make_shared<DemoRun>();
    QPointer<MascotStage> self(this);
    cancelTalk();
    m_talkTask.reset();
    co_await run->wait(titledLeadMs);
    if (!self)
        co_return;
    const int count = int(dialogues.size());
    for (int i = 0; i < count; ++i) {
        if (run->cancelled())
            break;
        for (const StageLine &line : std::as_const(dialogues[i])) {
            if (run->cancelled())
                break;
            setTalk(true, line.text, line.speaker);
            setDetail(this, uiText("%1 %2 из %3 · %4")
                                .arg(title, QString::number(i + 1), QString::number(count),
                                     demoSpeakerName(line.speaker)));
            co_await run->wait(lineMs(line.text));
            if (!self)
                co_return;
        }
        hush();
        co_await run->wait(titledGapMs);
        if (!self)
            co_return;
    }
    hush();
    setDetail(this, std::nullopt);
}

} // namespace dunmar
