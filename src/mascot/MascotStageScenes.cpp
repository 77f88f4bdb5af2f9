#include "mascot/MascotStage.h"

#include "kit/UiText.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPointer>

#include <coroutine>
#include <utility>

namespace dunmar {

namespace {

using Kind = MascotJokeWriter::Kind;

StageDialogue oneLine(int speaker, const QString &text)
{
    return {StageLine{speaker, text}};
}

StageDialogue stageDialogue(const MascotJokeWriter::Dialogue &dialogue)
{
    StageDialogue out;
    out.reserve(dialogue.size());
    for (const auto &line : dialogue)
        out.append({line.speaker, line.text});
    return out;
}

QList<MascotJokeWriter::Dialogue> writerDialogues(const QList<StageDialogue> &dialogues)
{
    QList<MascotJokeWriter::Dialogue> out;
    out.reserve(dialogues.size());
    for (const auto &dialogue : dialogues) {
        MascotJokeWriter::Dialogue lines;
        for (const auto &line : dialogue)
            lines.append({line.speaker, line.text});
        out.append(lines);
    }
    return out;
}

StageDialogue talkDialogue(std::initializer_list<const char *> texts)
{
    // The assistant page's mascot opens, the sidebar mascot answers.
    StageDialogue out;
    int speaker = MascotStage::assistant;
    for (const char *text : texts) {
        out.append({speaker, uiText(text)});
        speaker = speaker == MascotStage::assistant ? MascotStage::sidebar : MascotStage::assistant;
    }
    return out;
}

// No coffee scene and no break under way.
bool lifeQuiet(const MascotLife *life)
{
    return !life->isAway() && life->cups() == 0;
}

// A demo plays its own lines; the page scenes say nothing meanwhile, so
// that nothing is used up or recorded as said.
bool demoOn(const MascotStage *stage)
{
    return stage->life()->demoRunning();
}

bool stageClockPaused()
{
    return MascotClock::shared()->isPaused(0);
}

} // namespace

// The running scene's handle. Cancelling it ends its wait at once and the
// scene at its next check; the scene's coroutine keeps it alive.
class MascotStage::Scene
{
public:
    static constexpr qint64 nightLineWaitMs = 1500;
    static constexpr qint64 assistantPollMs = 2000;
    static constexpr qint64 assistantIdleMs = 40'000;
    static constexpr qint64 messagesWaitMs = 1200;
    static constexpr qint64 friendsWaitMs = 25'000;
    static constexpr qint64 bobWaitMs = 10'000;
    static constexpr qint64 blinkMs = 380;
    static constexpr qint64 afterBlinkMs = 600;

    bool cancelled = false;
    bool finished = false;

    Scene()
    {
        m_wake.setSingleShot(true);
        QObject::connect(&m_wake, &Timer::timeout, [this] { wakeUp(); });
    }

    void cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        m_wake.stop();
        wakeUp();
    }

    // Resumed by the clock on time, or at once by a cancel.
    struct Wait
    {
        Scene *scene;
        bool await_ready() const noexcept { return scene->cancelled; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { scene->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    // Sleeps on the process clock; returns at once once cancelled.
    Wait wait(qint64 ms)
    {
        if (!cancelled)
            m_wake.start(ms);
        return Wait{this};
    }

    using Handle = std::shared_ptr<Scene>;
    using Stage = QPointer<MascotStage>;

    static QCoro::Task<> play(Stage stage, Handle scene, StageDialogue dialogue);
    static QCoro::Task<> assistantNight(Stage stage, Handle scene);
    static QCoro::Task<> assistantTalk(Stage stage, Handle scene);
    static QCoro::Task<> messages(Stage stage, Handle scene, int rooms, int unread);
    static QCoro::Task<> briefingNight(Stage stage, Handle scene);
    static QCoro::Task<> bobTalk(Stage stage, Handle scene);

private:
    void wakeUp()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

    Timer m_wake;
    std::coroutine_handle<> m_waiting;
};

QCoro::Task<> MascotStage::Scene::play(Stage stage, Handle scene, StageDialogue dialogue)
{
    for (const StageLine &line : dialogue) {
        if (!stage || scene->cancelled || stageClockPaused())
            break;
        stage->setTalk(true, line.text, line.speaker);
        co_await scene->wait(lineMs(line.text));
    }
    if (stage)
        stage->hush();
}

QCoro::Task<> MascotStage::Scene::assistantNight(Stage stage, Handle scene)
{
    co_await scene->wait(nightLineWaitMs);
    if (stage && !scene->cancelled && !demoOn(stage)) {
        MascotLife *life = stage->life();
        // Away first, so that a night spent away keeps the night's line.
        if (!life->isAway() && life->firstTonight(QStringLiteral("assistant"))) {
            const QString text = stage->writer()->nextLine(Kind::nightAssistant, MascotJokeWriter::nightAssistantLines());
            co_await play(stage, scene, oneLine(MascotStage::assistant, text));
        }
    }
    scene->finished = true;
}

QCoro::Task<> MascotStage::Scene::assistantTalk(Stage stage, Handle scene)
{
    // Polls until the user has been idle long enough on the page.
    for (;;) {
        if (!stage || scene->cancelled) {
            scene->finished = true;
            co_return;
        }
        co_await scene->wait(assistantPollMs);
        if (!stage || scene->cancelled || stage->m_talkedThisLaunch || demoOn(stage)) {
            scene->finished = true;
            co_return;
        }
        const qint64 idle = stage->m_lastActivity.msecsTo(Clock::instance().now());
        if (!stage->m_busy && lifeQuiet(stage->life()) && !stageClockPaused() && idle > assistantIdleMs)
            break;
    }

    const StageDialogue dialogue =
        stageDialogue(stage->writer()->nextDialogue(Kind::talk, writerDialogues(talkScript())));
    for (const StageLine &line : dialogue) {
        if (!stage || stage->m_busy || scene->cancelled || stageClockPaused())
            break;
        stage->setTalk(true, line.text, line.speaker);
        co_await scene->wait(lineMs(line.text));
    }
    // The countdown blinks even when cut short, unless the user is at work.
    if (stage && !dialogue.isEmpty() && dialogue.constLast().text == uiText("Три!") && !stage->m_busy) {
        stage->setBlink(true);
        co_await scene->wait(blinkMs);
        if (stage)
            stage->setBlink(false);
        co_await scene->wait(afterBlinkMs);
    }
    if (stage) {
        stage->hush();
        stage->m_talkedThisLaunch = true;
    }
    scene->finished = true;
}

QCoro::Task<> MascotStage::Scene::messages(Stage stage, Handle scene, int rooms, int unread)
{
    // A cancel here does not stop the scene: its lines are dropped by the
    // line loop, but the night's line and the remark key are still used up.
    co_await scene->wait(messagesWaitMs);
    if (!stage || stage->m_closing || demoOn(stage)) {
        scene->finished = true;
        co_return;
    }
    MascotLife *life = stage->life();
    if (life->isNight()) {
        if (!life->isAway() && life->firstTonight(QStringLiteral("messages"))) {
            const QString text = stage->writer()->nextLine(Kind::nightMessages, MascotJokeWriter::nightMessagesLines());
            co_await play(stage, scene, oneLine(MascotStage::messages, text));
        }
        scene->finished = true;
        co_return;
    }

    const QString key = remarkKey(rooms, unread);
    if (!key.isEmpty() && !stage->m_remarked.contains(key) && lifeQuiet(life)) {
        if (const auto text = stage->writer()->messagesRemark(rooms, unread)) {
            stage->m_remarked.insert(key);
            co_await play(stage, scene, oneLine(MascotStage::messages, *text));
        }
    }

    if (!stage || stage->m_friendsTalked) {
        scene->finished = true;
        co_return;
    }
    co_await scene->wait(friendsWaitMs);
    if (stage && !scene->cancelled && !demoOn(stage) && lifeQuiet(stage->life())) {
        stage->m_friendsTalked = true;
        co_await play(stage, scene,
                      stageDialogue(stage->writer()->nextDialogue(Kind::friends, MascotJokeWriter::friendsDialogues())));
    }
    scene->finished = true;
}

QCoro::Task<> MascotStage::Scene::briefingNight(Stage stage, Handle scene)
{
    co_await scene->wait(nightLineWaitMs);
    if (stage && !scene->cancelled && !demoOn(stage) && stage->life()->firstTonight(QStringLiteral("bob"))) {
        const QString text = stage->writer()->nextLine(Kind::nightBob, MascotJokeWriter::nightBobLines());
        co_await play(stage, scene, oneLine(MascotStage::bob, text));
    }
    scene->finished = true;
}

QCoro::Task<> MascotStage::Scene::bobTalk(Stage stage, Handle scene)
{
    co_await scene->wait(bobWaitMs);
    // Not quiet: the dialogue stays for a later visit.
    if (stage && !scene->cancelled && !demoOn(stage) && lifeQuiet(stage->life())) {
        stage->m_bobTalked = true;
        MascotJokeWriter *writer = stage->writer();
        // Night may have come during the wait: one line, without the night's guard.
        if (stage->life()->isNight())
            co_await play(stage, scene,
                          oneLine(MascotStage::bob, writer->nextLine(Kind::nightBob, MascotJokeWriter::nightBobLines())));
        else
            co_await play(stage, scene,
                          stageDialogue(writer->nextDialogue(Kind::bob, MascotJokeWriter::bobDialogues())));
    }
    scene->finished = true;
}

QString MascotStage::remarkKey(int rooms, int unread)
{
    if (unread >= 3)
        return QStringLiteral("unread");
    if (rooms == 0)
        return QStringLiteral("empty");
    if (rooms >= 5)
        return QStringLiteral("many");
    return {};
}

void MascotStage::cancelTalk()
{
    // Kept while the scene runs out its ending, which may run right here.
    if (const std::shared_ptr<Scene> scene = m_talkTask)
        scene->cancel();
}

bool MascotStage::scenePlaying() const
{
    return m_talkTask && !m_talkTask->cancelled && !m_talkTask->finished;
}

std::shared_ptr<MascotStage::Scene> MascotStage::newScene()
{
    m_talkTask = std::make_shared<Scene>();
    return m_talkTask;
}

void MascotStage::remarkOnMessages(int rooms, int unread)
{
    cancelTalk();
    if (!life()->isShown() || life()->demoRunning())
        return;
    Scene::messages(this, newScene(), rooms, unread);
}

void MascotStage::startChatter()
{
    cancelTalk();
    if (!life()->isShown() || life()->demoRunning())
        return;
    if (life()->isNight())
        Scene::briefingNight(this, newScene());
    else if (!m_bobTalked)
        Scene::bobTalk(this, newScene());
}

void MascotStage::greetAssistant()
{
    cancelTalk();
    if (!life()->isShown() || life()->demoRunning())
        return;
    if (life()->isNight())
        Scene::assistantNight(this, newScene());
    else
        Scene::assistantTalk(this, newScene());
}

QCoro::Task<> MascotStage::playLines(StageDialogue dialogue)
{
    // Under the running scene, or as a scene of its own that cancelTalk stops.
    const bool own = !scenePlaying();
    const std::shared_ptr<Scene> scene = own ? newScene() : m_talkTask;
    co_await Scene::play(this, scene, std::move(dialogue));
    if (own)
        scene->finished = true;
}

const QList<StageDialogue> &MascotStage::talkScript()
{
    static const QList<StageDialogue> script{
        talkDialogue({"Он опять с утра открыл задачи и закрыл", "Наверное, ищет вдохновение", "Или кофе",
                      "Тогда понятно. Без кофе он не боец"}),
        talkDialogue({"Смотри, он совещание в календарь добавил", "Наконец-то он вспомнил про нас!",
                      "Или про задачи…", "Главное, что не забыл. Успеем напомнить"}),
        talkDialogue({"Слушай, а он нас видит?", "Конечно. Сделай умное лицо", "Так?", "Нет, ещё умнее",
                      "…я так не умею", "Ладно, просто моргай почаще — сойдёт"}),
        talkDialogue({"Я сегодня разложил двенадцать задач по дням!", "А я тринадцать", "Неправда",
                      "Правда. Одну я придумал сам", "Это не считается!", "Считается, если он её сделает"}),
        talkDialogue({"Давай моргнём вместе?", "Давай. На счёт три", "Раз…", "Два…", "Три!"}),
        talkDialogue({"Как думаешь, что он спросит?", "Про встречи", "А если про погоду?",
                      "Скажем, что в Дунмаре всегда солнечно", "Хитро. Но мы же капсулы", "Солнечные капсулы"}),
        talkDialogue({"Мне кажется, я стал умнее", "Это потому что он с тобой разговаривает",
                      "Или потому что я обновился", "Не задавайся", "Поздно, уже задался"}),
        talkDialogue({"Он молчит уже минуту…", "Думает. Не мешай", "А если уснул?", "Тогда напомним ему про дела",
                      "Нет уж, пусть отдохнёт", "Ты слишком добрый для помощника"}),
    };
    return script;
}

} // namespace dunmar
