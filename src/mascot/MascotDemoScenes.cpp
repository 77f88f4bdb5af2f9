#include "mascot/MascotLife.h"

#include "kit/UiText.h"
#include "mascot/DemoRun.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotStage.h"

#include <functional>
#include <utility>

namespace dunmar {

namespace {

// One-line dialogues, all by one speaker.
QList<StageDialogue> singleLines(const QStringList &lines, int speaker)
{
    QList<StageDialogue> out;
    out.reserve(lines.size());
    for (const QString &line : lines)
        out.append(StageDialogue{StageLine{speaker, line}});
    return out;
}

QList<StageDialogue> stageDialogues(const QList<MascotJokeWriter::Dialogue> &dialogues)
{
    QList<StageDialogue> out;
    out.reserve(dialogues.size());
    for (const auto &dialogue : dialogues) {
        StageDialogue lines;
        for (const auto &line : dialogue)
            lines.append({line.speaker, line.text});
        out.append(lines);
    }
    return out;
}

} // namespace

// How long a line of the line loop stays: 2 s and 0.05 s a character.
qint64 MascotLife::demoLineMs(const QString &text)
{
    return 2000 + qint64(50) * qint64(text.toUcs4().size());
}

QCoro::Task<> MascotLife::lineLoop(std::shared_ptr<DemoRun> run, QStringList lines, bool happy,
                                   std::function<QString(int, int)> detail, bool clearDetail)
{
    QPointer<MascotLife> self(this);
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        if (run->cancelled())
            break;
        setDemoDetail(detail(i + 1, count));
        if (happy)
            flashMood(MascotMood::Happy, 2);
        say(lines[i]);
        co_await run->wait(demoLineMs(lines[i]));
        if (!self)
            co_return;
        if (m_line) {
            m_line.reset();
            Q_EMIT lineChanged();
        }
        co_await run->wait(demoLineGapMs);
        if (!self)
            co_return;
    }
    if (clearDetail)
        setDemoDetail(std::nullopt);
}

QCoro::Task<> MascotLife::playScenario(QString key)
{
    QPointer<MascotLife> self(this);
    const std::shared_ptr<DemoRun> run = m_demoTask ? m_demoTask : std::make_shared<DemoRun>();
    MascotStage *stage = m_stage ? m_stage.data() : MascotStage::shared();
    QPointer<MascotStage> stageAlive(stage);
    // After each wait: the script ends there once the demo is stopped.
    const auto over = [&] { return !self || run->cancelled(); };
    const auto greeting = [this](MascotMood mood, const char *text, QList<Choice> choices) {
        flashMood(mood, 5);
        say(uiText(text));
        setChoices(std::move(choices));
    };
    const auto timed = [this](std::optional<MascotMood> mood, const char *text, double seconds) {
        if (mood)
            flashMood(*mood, seconds);
        const QString line = uiText(text);
        say(line);
        clearLine(seconds, line);
    };
    const auto closeChoice = [](MascotLife *life) { life->dismiss(); };

    if (key == QLatin1String("morning")) {
        greeting(MascotMood::Happy, "Доброе утро! С чего начнём?",
                 {choice(uiText("Сводка"), true, [](MascotLife *life) { life->openBriefing(); }),
                  choice(uiText("Потом"), false, closeChoice)});
        co_await run->wait(5000);
    } else if (key == QLatin1String("meeting")) {
        greeting(MascotMood::Surprised, "Через 7 мин — «Созвон с Романом». Записать?",
                 {choice(uiText("Записать"), true, [](MascotLife *life) { life->openPlans(); }),
                  choice(uiText("Не надо"), false, closeChoice)});
        co_await run->wait(5000);
    } else if (key == QLatin1String("burning")) {
        greeting(MascotMood::Surprised, "Тут кое-что горит: 4 задачи просрочено",
                 {choice(uiText("Показать"), true, [](MascotLife *life) { life->openTasks(); }),
                  choice(uiText("Знаю"), false, closeChoice)});
        co_await run->wait(5000);
    } else if (key == QLatin1String("streak")) {
        timed(MascotMood::Proud, "Вот это темп!", 4);
        co_await run->wait(4000);
    } else if (key == QLatin1String("rest")) {
        timed(std::nullopt, "Мы уже полтора часа работаем. Передохнём? Дела подождут", 5);
        co_await run->wait(5000);
    } else if (key == QLatin1String("pokes")) {
        for (int i = 0; i < demoPokes; ++i) {
            poke();
            co_await run->wait(demoPokeGapMs);
            if (over())
                co_return;
        }
        m_dayPokes = 0;
        m_pokeQuietUntil = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    } else if (key == QLatin1String("doze")) {
        setDozing(true);
        co_await run->wait(4000);
        if (over())
            co_return;
        wakeUp();
        co_await run->wait(3000);
    } else if (key == QLatin1String("friday")) {
        timed(MascotMood::Proud, "Пятница! Подведём итоги недели? Вы молодец", 5);
        co_await run->wait(5000);
    } else if (key == QLatin1String("late")) {
        timed(MascotMood::Sleepy, "Поздно уже. Дела подождут до завтра", 5);
        co_await run->wait(5000);
    } else if (key == QLatin1String("night")) {
        openDesk(QStringLiteral("tab"));
        setForcedNight(true);
        fetchNightcap();
        co_await run->wait(nightcapSceneMs);
        if (over())
            co_return;
        co_await run->wait(4000);
        for (int i = 0; i < 3; ++i) {
            if (over())
                co_return;
            poke();
            co_await run->wait(2800);
        }
        if (over())
            co_return;
        co_await run->wait(15'000);
    } else if (key == QLatin1String("talk")) {
        openDesk(QStringLiteral("assistant"));
        co_await run->wait(1000);
        if (over() || !stageAlive)
            co_return;
        co_await stage->playPlacementDemo(run);
    } else if (key == QLatin1String("laptop")) {
        openDesk(QStringLiteral("messages"));
        co_await run->wait(1500);
        for (int k = 1; k <= 8; ++k) {
            if (over() || !stageAlive)
                co_return;
            setDemoDetail(uiText("Закрыли ноутбук %1-й раз").arg(k));
            stage->pokeLaptop();
            co_await run->wait(k < 8 ? 3000 : 6000);
        }
        if (over())
            co_return;
        setDemoDetail(uiText("Ушёл на 15 секунд (в жизни — на 5 минут)"));
        co_await run->wait(18'000);
        if (over())
            co_return;
        setDemoDetail(std::nullopt);
    } else if (key == QLatin1String("coffee") || key == QLatin1String("coffee2")
               || key == QLatin1String("coffeeNo")) {
        const bool no = key == QLatin1String("coffeeNo");
        if (!no)
            m_breakLength = demoBreakSeconds;
        openDesk(QStringLiteral("tab"));
        offerCoffee();
        co_await run->wait(3000);
        if (over())
            co_return;
        const bool open = !m_choices.isEmpty();
        if (no) {
            if (open)
                answerCoffee(false);
            co_await run->wait(3000);
        } else {
            if (open) {
                setChoices({});
                coffeeRun();
            }
            if (key == QLatin1String("coffee")) {
                co_await run->wait(8000);
                if (over())
                    co_return;
                openDesk(QStringLiteral("messages"));
                co_await run->wait(45'000);
            } else {
                co_await run->wait(75'000);
            }
        }
    } else if (key == QLatin1String("friends") || key == QLatin1String("remarks") || key == QLatin1String("bob")) {
        QList<StageDialogue> dialogues;
        QString title;
        if (key == QLatin1String("friends")) {
            openDesk(QStringLiteral("messages"));
            dialogues = stageDialogues(MascotJokeWriter::friendsDialogues());
            title = uiText("Розыгрыш");
        } else if (key == QLatin1String("remarks")) {
            openDesk(QStringLiteral("messages"));
            dialogues = singleLines(MascotJokeWriter::remarkEmptyLines() + MascotJokeWriter::unreadLines(5)
                                        + MascotJokeWriter::remarkManyLines(),
                                    MascotStage::messages);
            title = uiText("Пусто 1–3, непрочитанные 4–6, много переписок 7–9 · реплика");
        } else {
            openDesk(QStringLiteral("briefing"));
            dialogues = stageDialogues(MascotJokeWriter::bobDialogues());
            title = uiText("Разговор");
        }
        co_await run->wait(1500);
        if (over() || !stageAlive)
            co_return;
        co_await stage->playDemoLine(std::move(dialogues), title, run);
    } else if (key == QLatin1String("jokes")) {
        openDesk(QStringLiteral("tab"));
        co_await run->wait(1000);
        if (over())
            co_return;
        co_await lineLoop(run, MascotJokeWriter::soloLines(), true,
                          [](int n, int count) { return uiText("Шутка %1 из %2").arg(n).arg(count); }, true);
    } else if (key == QLatin1String("hello")) {
        openDesk(QStringLiteral("tab"));
        co_await run->wait(1000);
        if (over())
            co_return;
        const QStringList lines = MascotJokeWriter::listenMorningLines() + MascotJokeWriter::listenDayLines()
                                  + QStringList{MascotJokeWriter::listenLunchLine()}
                                  + MascotJokeWriter::listenNightLines();
        co_await lineLoop(run, lines, true, [](int n, int count) {
            return uiText("Приветствие %1 из %2 · утро 1–2, день 3–7, обед 8, ночь 9–10").arg(n).arg(count);
        }, true);
    } else if (key == QLatin1String("nightjokes")) {
        setForcedNight(true);
        setScene(m_nightcap, true);
        openDesk(QStringLiteral("tab"));
        co_await run->wait(2000);
        if (over())
            co_return;
        co_await lineLoop(run, MascotJokeWriter::nightSoloLines(), false,
                          [](int n, int count) { return uiText("Слева, %1 из %2").arg(n).arg(count); }, false);
        struct Page
        {
            const char *desk;
            QStringList lines;
            int speaker;
            const char *title;
        };
        const Page pages[] = {
            {"messages", MascotJokeWriter::nightMessagesLines(), MascotStage::messages, "«Сообщения» ночью"},
            {"assistant", MascotJokeWriter::nightAssistantLines(), MascotStage::assistant, "«Помощник» ночью"},
            {"briefing", MascotJokeWriter::nightBobLines(), MascotStage::bob, "«Сводка» ночью"},
        };
        for (const Page &page : pages) {
            if (over() || !stageAlive)
                co_return;
            openDesk(QString::fromLatin1(page.desk));
            co_await run->wait(1500);
            if (over() || !stageAlive)
                co_return;
            co_await stage->playDemoLine(singleLines(page.lines, page.speaker), uiText(page.title), run);
        }
        if (over())
            co_return;
        setDemoDetail(std::nullopt);
    } else if (key == QLatin1String("helperstates")) {
        // Without the helper the step returns at once.
        if (m_helper.playStates && !(m_helper.absent && m_helper.absent()))
            co_await run->waitFor(m_helper.playStates());
    } else if (key == QLatin1String("helpertutorial")) {
        if (m_helper.startLessons && !(m_helper.absent && m_helper.absent())) {
            m_helper.startLessons();
            co_await run->wait(37'000);
        }
    }
}

} // namespace dunmar
