#pragma once

#include "mascot/LifeHooks.h"
#include "mascot/MascotLook.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace dunmar {

class DemoRun;
class DunmarCloud;
class MascotJokeWriter;
class MascotStage;
class Pointer;
class SettingsSuite;
class Timer;

// A reply button under the mascot's line; views tap it by id.
class LifeChoice
{
    Q_GADGET
    QML_VALUE_TYPE(lifeChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool primary MEMBER primary)
public:
    QString id;
    QString title;
    bool primary = false;
    std::function<void()> action;
};

// One row of the demo's scenario table: its key and its title (the Russian
// text of the string table; titleText() is it localised).
struct DemoScenario
{
    QString key;
    const char *title = "";
    QString titleText() const;
};

// What a "statusGet" reply says of the account's coffee break.
struct RemoteAway
{
    enum class Kind { coffee, none, refused };
    Kind kind = Kind::none;
    QDateTime until;   // coffee: the end
    QString why;       // refused: what was wrong
};

// The mascot's day: one shared object on the main thread with everything the
// mascot does now (its line and reply buttons, a mood, dozing, away on a
// coffee break or asleep, the coffee scene's props, the nightcap) and a clock
// that ticks every 30 s and decides whether it should say or do something.
// Views only read it; the scenes change it.
class MascotLife : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime awayUntil READ awayUntilValue NOTIFY awayChanged)
    Q_PROPERTY(QString awayReason READ awayReasonText NOTIFY awayChanged)
    Q_PROPERTY(bool onCoffeeBreak READ onCoffeeBreak NOTIFY awayChanged)
    Q_PROPERTY(QString line READ lineText NOTIFY lineChanged)
    Q_PROPERTY(QVariantList choices READ choiceList NOTIFY choicesChanged)
    Q_PROPERTY(bool dozing READ dozing NOTIFY dozingChanged)
    Q_PROPERTY(QString mood READ moodText NOTIFY moodChanged)
    Q_PROPERTY(bool stepping READ stepping NOTIFY sceneChanged)
    Q_PROPERTY(int cups READ cups NOTIFY sceneChanged)
    Q_PROPERTY(bool nightcap READ nightcap NOTIFY sceneChanged)
    Q_PROPERTY(bool partner READ partner NOTIFY sceneChanged)
    Q_PROPERTY(bool flirting READ flirting NOTIFY sceneChanged)
    Q_PROPERTY(bool handoff READ handoff NOTIFY sceneChanged)
    Q_PROPERTY(QVariant walk READ walkValue NOTIFY sceneChanged)
    Q_PROPERTY(bool leavingTogether READ leavingTogether NOTIFY sceneChanged)
    Q_PROPERTY(bool forcedNight READ forcedNight WRITE setForcedNight NOTIFY forcedNightChanged)
    // 23:00 to 05:59 (or forced); changes on the clock's tick.
    Q_PROPERTY(bool night READ isNight NOTIFY nightChanged)
    Q_PROPERTY(bool demoRunning READ demoRunning NOTIFY demoChanged)
    Q_PROPERTY(QString demoTitle READ demoTitleText NOTIFY demoChanged)
    Q_PROPERTY(QString demoTitleDetail READ demoTitleDetailText NOTIFY demoChanged)
    // Written by the views, read by the coffee walker; not observed.
    Q_PROPERTY(QPointF sidebarCenter READ sidebarCenter WRITE setSidebarCenter)
    Q_PROPERTY(QPointF messagesCenter READ messagesCenter WRITE setMessagesCenter)
public:
    enum class Away { coffee, sleep };
    using Choice = LifeChoice;

    static inline const QString awayUntilKey = QStringLiteral("lifeAwayUntil");
    static inline const QString awayReasonKey = QStringLiteral("lifeAwayReason");
    static inline const QString coffeeDayKey = QStringLiteral("lifeCoffeeDay");
    static inline const QString jokeDayKey = QStringLiteral("lifeJokeDay");
    static inline const QString jokeCountKey = QStringLiteral("lifeJokeCount");
    static inline const QString oncePrefix = QStringLiteral("life.");
    static inline const QString nightPrefix = QStringLiteral("nightSaid.");
    static constexpr int minBreakMinutes = 1;
    static constexpr int maxBreakMinutes = 240;
    static constexpr qint64 tickMs = 30'000;
    static constexpr qint64 syncGapMs = 60'000;
    // A remote break ends at most this far ahead: the longest break and the
    // clocks' skew.
    static constexpr qint64 remoteAwayLimitMs = 250 * 60'000;

    static MascotLife *shared();
    // A life of its own over the given settings (tests); none: the program's
    // settings, looked up at each use.
    explicit MascotLife(SettingsSuite *settings, QObject *parent = nullptr);
    ~MascotLife() override;

    // The client the away state travels through; none: kept on the device.
    void setCloud(DunmarCloud *cloud);
    void setHooks(LifeHooks hooks) { m_hooks = std::move(hooks); }
    void setHelperSteps(LifeHelperSteps steps) { m_helper = std::move(steps); }
    // The stage the demo's desk steps play on (tests); none: the shared one.
    void setStage(MascotStage *stage);
    // The line writer (none: the shared one) and the pointer (none: the shared one).
    void setWriter(MascotJokeWriter *writer);
    void setPointer(Pointer *pointer);

    // --- The clock ---
    // Starts the 30 s clock; only the first call acts.
    void start();
    bool started() const { return m_started; }
    void tick();

    // --- Predicates and guards ---
    bool isNight() const;
    bool isAway() const;
    // True once a night (a night's day begins at 06:00) for each key.
    bool firstTonight(const QString &key);
    // True once a calendar day for each name; today is the start of today.
    bool onceToday(const QString &name, const QDateTime &today);
    bool isShown() const;

    // --- Line and mood ---
    std::optional<QString> line() const { return m_line; }
    QString lineText() const { return m_line.value_or(QString()); }
    void say(const QString &text);
    // Clears the line after seconds if it still holds text.
    void clearLine(double seconds, const QString &text);
    QList<Choice> choices() const { return m_choices; }
    QVariantList choiceList() const;
    Q_INVOKABLE void choose(const QString &id);
    Q_INVOKABLE void dismiss();

    std::optional<MascotMood> mood() const { return m_mood; }
    QString moodText() const { return m_mood ? rawName(*m_mood) : QString(); }
    void setMood(MascotMood mood);
    void clearMood();
    void clearMoodLater(double seconds, MascotMood mood);
    void flashMood(MascotMood mood, double seconds);
    bool dozing() const { return m_dozing; }

    // --- Away ---
    std::optional<Away> awayReason() const { return m_awayReason; }
    QString awayReasonText() const;
    std::optional<QDateTime> awayUntil() const { return m_awayUntil; }
    QDateTime awayUntilValue() const { return m_awayUntil.value_or(QDateTime()); }
    bool onCoffeeBreak() const { return isAway() && m_awayReason == Away::coffee; }
    QDateTime localAwayChange() const { return m_localAwayChange; }
    void setAway(Away reason, const QDateTime &until);
    // A coffee break of the given minutes (clamped to 1 … 240) from now.
    Q_INVOKABLE void takeBreak(int minutes);
    // Ends a coffee break early; nothing when not on one.
    Q_INVOKABLE void endBreak();
    void comeBack();
    void applyRemoteCoffee(const QDateTime &until);
    void applyRemoteBack();
    QCoro::Task<> pushAway(std::optional<QDateTime> until);
    QCoro::Task<> syncAway();
    static RemoteAway readRemoteAway(const std::optional<QJsonObject> &reply, const QDateTime &now);

    // --- Greetings, jokes, reactions ---
    bool dayPhase(int hour, int minute, const QDateTime &today);
    std::pair<std::optional<QString>, MascotMood> offHoursRemark(const QDateTime &now);
    Q_INVOKABLE void greetIfIdle();
    void wakeUp();
    bool tellJoke(const QDateTime &today);
    bool nightLine();
    Q_INVOKABLE void reactToDone();
    void answerCoffee(bool yes);
    static QStringList dayOffLines(bool english);
    static QString tasksWord(int count);

    // --- Scenes ---
    // The scenes run on the process clock, each step after the wait before it.
    Q_INVOKABLE void poke();
    void coffeeRun();
    // The hand-over at the messages pane; the caller has taken the offer back.
    Q_INVOKABLE void walkCupOver();
    void goToSleep();
    void fetchNightcap();

    // --- Scene state ---
    bool stepping() const { return m_stepping; }
    int cups() const { return m_cups; }
    bool nightcap() const { return m_nightcap; }
    bool partner() const { return m_partner; }
    bool flirting() const { return m_flirting; }
    bool handoff() const { return m_handoff; }
    std::optional<double> walk() const { return m_walk; }
    QVariant walkValue() const { return m_walk ? QVariant(*m_walk) : QVariant(); }
    bool leavingTogether() const { return m_leavingTogether; }
    bool offering() const { return m_offering; }
    void setOffering(bool v) { m_offering = v; }
    int activeMinutes() const { return m_activeMinutes; }
    double breakLength() const { return m_breakLength; }
    int dayPokes() const { return m_dayPokes; }
    int nightPokes() const { return m_nightPokes; }
    QDateTime pokeQuietUntil() const { return m_pokeQuietUntil; }
    QDateTime nextJoke() const { return m_nextJoke; }
    void setNextJoke(const QDateTime &t) { m_nextJoke = t; }
    QPointF sidebarCenter() const { return m_sidebarCenter; }
    void setSidebarCenter(const QPointF &p) { m_sidebarCenter = p; }
    QPointF messagesCenter() const { return m_messagesCenter; }
    void setMessagesCenter(const QPointF &p) { m_messagesCenter = p; }

    bool forcedNight() const { return m_forcedNight; }
    void setForcedNight(bool v);
    bool demoRunning() const { return m_demoRunning; }
    QString demoTitleText() const { return m_demoTitle.value_or(QString()); }
    QString demoTitleDetailText() const { return m_demoTitleDetail.value_or(QString()); }
    void setDemo(bool running, std::optional<QString> title = {}, std::optional<QString> detail = {});

    // --- The demo ---
    // The 23 scenarios in playing order; built once.
    static const QList<DemoScenario> &demoScenarios();
    // The rows "jokesall" plays, in table order.
    static const QStringList &jokeScenarioKeys();
    static inline const QString jokesAllKey = QStringLiteral("jokesall");
    // The rows a play of `key` runs: none, every scenario; "jokesall", the
    // group; another key, that row alone, or nothing when not in the table.
    static QList<DemoScenario> demoRows(const QString &key);
    // The table as QML reads it: maps of "key" and the localised "title".
    Q_INVOKABLE QVariantList scenarioList() const;
    // Starts a demo unless one runs: no key, every scenario; "jokesall", the
    // group; another key, that row alone (none when not in the table).
    Q_INVOKABLE void playDemo(const QString &key = QString());
    // Ends the running demo at once and restores the ordinary state.
    Q_INVOKABLE void stopDemo();
    // The mascot as it is outside a demo: no mood, awake, the real night.
    void resetDemoScene();
    // Plays the script of one scenario; a key not in the table returns at once.
    QCoro::Task<> playScenario(QString key);
    // The banner's detail line while a demo runs (none: cleared).
    void setDemoDetail(std::optional<QString> detail);
    // The demo's reply "Записать": the plans tab.
    void openPlans();
    // The title the banner shows for row n of m.
    static QString demoTitleFor(const QString &title, int n, int m);
    // How long a line of the demo's line loops stays.
    static qint64 demoLineMs(const QString &text);
    static constexpr qint64 demoLineGapMs = 600;
    static constexpr int demoPokes = 5;
    static constexpr qint64 demoPokeGapMs = 2200;
    // The demo's coffee break, in seconds.
    static constexpr double demoBreakSeconds = 25;
    // The nightcap scene, from its first step to its last.
    static constexpr qint64 nightcapLeadMs = 1700;
    static constexpr qint64 nightcapFetchMs = 3000;
    static constexpr qint64 nightcapSceneMs = nightcapLeadMs + nightcapFetchMs;

Q_SIGNALS:
    void awayChanged();
    void lineChanged();
    void choicesChanged();
    void dozingChanged();
    void moodChanged();
    void sceneChanged();
    void forcedNightChanged();
    void nightChanged();
    void demoChanged();

private:
    void publishNight();
    QCoro::Task<> runDemo(QString key, std::shared_ptr<DemoRun> run);
    void endDemoScenes();
    void openDesk(const QString &desk);
    QCoro::Task<> lineLoop(std::shared_ptr<DemoRun> run, QStringList lines, bool happy,
                           std::function<QString(int, int)> detail, bool clearDetail);
    // One step of a scene: its action (false ends the scene) and the wait after it.
    struct SceneStep
    {
        std::function<bool()> action;
        qint64 thenWaitMs = 0;
    };
    void play(QList<SceneStep> steps, int index = 0);
    void play(QList<SceneStep> steps, int index, quint64 demoEpoch);
    SettingsSuite *settings() const;
    MascotJokeWriter *writer() const;
    Pointer *pointer() const;
    bool foreground() const;
    LifeWorkDay workDay(const QDateTime &now) const;
    QDateTime startOfToday() const;

    void restore();
    void storeAway();
    void armEnd();
    void applyAway(Away reason, const QDateTime &until);
    void clearAway();
    void setChoices(QList<Choice> choices);
    Choice choice(const QString &title, bool primary, std::function<void(MascotLife *)> action);
    void setDozing(bool v);
    void greet(MascotMood mood, const QString &text, double seconds);
    void greet(MascotMood mood, const QString &text, QList<Choice> choices);
    void showRemark(const std::pair<std::optional<QString>, MascotMood> &remark);
    void pruneMeetingGuards(const QDateTime &today);
    bool holdsDay(const QString &key, const QDateTime &day) const;
    void storeDay(const QString &key, const QDateTime &day);
    void setScene(bool &field, bool v);
    void setCups(int cups);
    void setWalk(std::optional<double> walk);
    void comeBackWithCups();
    void handOverCup();
    void offerCoffee();
    void openBriefing();
    void openTasks();
    void recordMeeting();

    SettingsSuite *m_settings;
    QPointer<DunmarCloud> m_cloud;
    QPointer<MascotJokeWriter> m_writer;
    QPointer<Pointer> m_pointer;
    LifeHooks m_hooks;
    LifeHelperSteps m_helper;
    QPointer<MascotStage> m_stage;

    std::optional<QDateTime> m_awayUntil;
    std::optional<Away> m_awayReason;
    std::optional<QString> m_line;
    QList<Choice> m_choices;
    bool m_dozing = false;
    std::optional<MascotMood> m_mood;
    int m_dayPokes = 0;
    QDateTime m_lastPoke;
    QList<QDateTime> m_doneTimes;
    bool m_stepping = false;
    int m_cups = 0;
    bool m_nightcap = false;
    bool m_partner = false;
    bool m_flirting = false;
    bool m_handoff = false;
    std::optional<double> m_walk;
    bool m_leavingTogether = false;
    QPointF m_sidebarCenter;
    QPointF m_messagesCenter;
    QDateTime m_pokeQuietUntil;
    bool m_offering = false;
    QDateTime m_localAwayChange;
    QDateTime m_nextAwaySync;
    double m_breakLength = 1800;
    int m_nightPokes = 0;
    int m_activeMinutes = 0;
    bool m_started = false;
    bool m_forcedNight = false;
    bool m_night = false; // as last published
    bool m_demoRunning = false;
    std::optional<QString> m_demoTitle;
    std::optional<QString> m_demoTitleDetail;
    std::shared_ptr<DemoRun> m_demoTask;
    // Counts the demos ended; a scene begun in a demo stops when it changes.
    quint64 m_demoEpoch = 1;
    bool m_demoScenes = false; // a scene begun in the demo has run a step
    bool m_demoAway = false;   // the away period was begun by the demo
    QDateTime m_nextJoke;

    Timer *m_clock;
    Timer *m_end;
};

} // namespace dunmar
