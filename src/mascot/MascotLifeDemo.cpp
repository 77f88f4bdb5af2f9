#include "mascot/MascotLife.h"

#include "kit/UiText.h"
#include "mascot/DemoRun.h"
#include "mascot/MascotLook.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"

#include <QVariantMap>

#include <utility>

namespace dunmar {

namespace {

// The after-image of a scenario, and the calm after the reset.
constexpr qint64 afterSceneMs = 1500;
constexpr qint64 calmMs = 1000;
constexpr double ordinaryBreakSeconds = 1800;

} // namespace

QString DemoScenario::titleText() const
{
    return uiText(title);
}

const QList<DemoScenario> &MascotLife::demoScenarios()
{
    static const QList<DemoScenario> rows{
        {QStringLiteral("morning"), "Утро"},
        {QStringLiteral("meeting"), "Скоро встреча"},
        {QStringLiteral("burning"), "Горят сроки"},
        {QStringLiteral("streak"), "Темп"},
        {QStringLiteral("rest"), "Пора отдохнуть"},
        {QStringLiteral("pokes"), "Тычки днём"},
        {QStringLiteral("doze"), "Задремал"},
        {QStringLiteral("friday"), "Пятница"},
        {QStringLiteral("late"), "Поздний вечер"},
        {QStringLiteral("night"), "Ночь: колпак и тычки"},
        {QStringLiteral("talk"), "Разговоры двоих — все шутки"},
        {QStringLiteral("laptop"), "«Сообщения»: закрываем ноутбук"},
        {QStringLiteral("coffee"), "Кофе — открыли «Сообщения»"},
        {QStringLiteral("coffee2"), "Кофе — «Сообщения» не открыли"},
        {QStringLiteral("coffeeNo"), "Кофе — «Нет»"},
        {QStringLiteral("friends"), "«Сообщения»: розыгрыши — все"},
        {QStringLiteral("remarks"), "«Сообщения»: реплики — все"},
        {QStringLiteral("bob"), "«Сводка»: Zer Ero — все"},
        {QStringLiteral("jokes"), "Шутки дня — все"},
        {QStringLiteral("hello"), "Помощник по двойному нажатию — приветствия"},
        {QStringLiteral("nightjokes"), "Ночь: все спят и уговаривают закругляться"},
        {QStringLiteral("helperstates"), "Помощник по двойному нажатию — запись, разбор, готово"},
        {QStringLiteral("helpertutorial"), "Помощник по двойному нажатию — обучение"},
    };
    return rows;
}

const QStringList &MascotLife::jokeScenarioKeys()
{
    static const QStringList keys{QStringLiteral("talk"),  QStringLiteral("friends"), QStringLiteral("remarks"),
                                  QStringLiteral("bob"),   QStringLiteral("jokes"),   QStringLiteral("hello"),
                                  QStringLiteral("nightjokes")};
    return keys;
}

QList<DemoScenario> MascotLife::demoRows(const QString &key)
{
    QList<DemoScenario> rows;
    for (const DemoScenario &row : demoScenarios()) {
        const bool wanted = key.isEmpty() ? true
                            : key == jokesAllKey ? jokeScenarioKeys().contains(row.key)
                                                 : row.key == key;
        if (wanted)
            rows.append(row);
    }
    return rows;
}

QVariantList MascotLife::scenarioList() const
{
    QVariantList out;
    for (const DemoScenario &row : demoScenarios())
        out.append(QVariantMap{{QStringLiteral("key"), row.key}, {QStringLiteral("title"), row.titleText()}});
    return out;
}

QString MascotLife::demoTitleFor(const QString &title, int n, int m)
{
    if (m < 2)
        return uiText("Демо · %1").arg(title);
    return uiText("Демо · %1 (%2/%3)").arg(title, QString::number(n), QString::number(m));
}

void MascotLife::setStage(MascotStage *stage)
{
    m_stage = stage;
}

void MascotLife::playDemo(const QString &key)
{
    // Raised here rather than when the task begins, so that a second start
    // right after the first is refused too.
    if (m_demoRunning)
        return;
    auto run = std::make_shared<DemoRun>();
    m_demoTask = run;
    runDemo(key, std::move(run));
}

QCoro::Task<> MascotLife::runDemo(QString key, std::shared_ptr<DemoRun> run)
{
    QPointer<MascotLife> self(this);
    m_demoRunning = true;
    Q_EMIT demoChanged();

    const QList<DemoScenario> rows = demoRows(key);
    const int m = int(rows.size());
    for (int i = 0; i < m; ++i) {
        if (run->cancelled())
            break;
        m_demoTitle = demoTitleFor(rows[i].titleText(), i + 1, m);
        Q_EMIT demoChanged();
        co_await playScenario(rows[i].key);
        if (!self)
            co_return;
        co_await run->wait(afterSceneMs);
        if (!self)
            co_return;
        dismiss();
        resetDemoScene();
        co_await run->wait(calmMs);
        if (!self)
            co_return;
    }

    // A stopped run was ended by the stop already; a newer one is not ours.
    if (m_demoTask != run)
        co_return;
    m_demoTask.reset();
    dismiss();
    resetDemoScene();
    endDemoScenes();
    m_demoTitle.reset();
    m_demoTitleDetail.reset();
    m_demoRunning = false;
    Q_EMIT demoChanged();
}

void MascotLife::stopDemo()
{
    // Nothing playing: the mascot's own line and mood stay.
    if (!m_demoRunning && !m_demoTask)
        return;
    const std::shared_ptr<DemoRun> run = std::exchange(m_demoTask, nullptr);
    if (m_helper.stopStates && run)
        m_helper.stopStates();
    MascotStage *stage = m_stage ? m_stage.data() : MascotStage::shared();
    stage->cancelTalk();
    stage->hush();
    dismiss();
    resetDemoScene();
    endDemoScenes();
    // What the demo sent off on its own ends with it, without a word.
    if (m_demoAway) {
        clearAway();
        m_nightPokes = 0;
        m_activeMinutes = 0;
    }
    m_demoTitle.reset();
    m_demoTitleDetail.reset();
    m_demoRunning = false;
    Q_EMIT demoChanged();
    // Last: the cancelled script runs out right here, into a stopped demo.
    if (run)
        run->cancel();
}

// Scenes a demo began stop at their next step; what they had put on the
// mascot goes with them.
void MascotLife::endDemoScenes()
{
    ++m_demoEpoch;
    if (!std::exchange(m_demoScenes, false))
        return;
    m_stepping = false;
    m_cups = 0;
    m_partner = m_flirting = m_handoff = false;
    m_walk.reset();
    m_leavingTogether = false;
    m_offering = false;
    Q_EMIT sceneChanged();
}

void MascotLife::resetDemoScene()
{
    clearMood();
    setDozing(false);
    setForcedNight(false);
    setScene(m_nightcap, isNight() && isShown());
    m_breakLength = ordinaryBreakSeconds;
    // The pokes' counts, so that a tap right after the demo is answered.
    m_dayPokes = 0;
    m_pokeQuietUntil = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    if (!isAway())
        m_nightPokes = 0;
}

void MascotLife::setDemoDetail(std::optional<QString> detail)
{
    if (m_demoTitleDetail == detail)
        return;
    m_demoTitleDetail = std::move(detail);
    Q_EMIT demoChanged();
}

void MascotLife::openDesk(const QString &desk)
{
    if (m_hooks.openDesk)
        m_hooks.openDesk(desk);
}

void MascotLife::openPlans()
{
    dismiss();
    if (m_hooks.openPlans)
        m_hooks.openPlans();
}

} // namespace dunmar
