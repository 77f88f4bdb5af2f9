#include "mascot/MascotLife.h"

#include "cloud/DunmarCloud.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/Pointer.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace dunmar {

namespace {

QDateTime now() { return Clock::instance().now(); }

qint64 ms(double seconds) { return qint64(std::llround(seconds * 1000.0)); }

int randomIn(int low, int high) { return low + int(QRandomGenerator::global()->bounded(high - low + 1)); }

// "Нет" of the coffee offer lives under its own key.
QString noTitle()
{
    const QString text = uiText("coffee.no");
    return text == QLatin1String("coffee.no") ? QStringLiteral("Нет") : text;
}

} // namespace

MascotLife *MascotLife::shared()
{
    static MascotLife *life = new MascotLife(nullptr, QCoreApplication::instance());
    return life;
}

MascotLife::MascotLife(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_nextJoke(now().addSecs(randomIn(1200, 2400)))
    , m_clock(new Timer(this))
    , m_end(new Timer(this))
{
    m_clock->setInterval(tickMs);
    connect(m_clock, &Timer::timeout, this, &MascotLife::tick);
    // The views learn of the end at its moment; the clock's tick would only
    // find it up to 30 s later.
    m_end->setSingleShot(true);
    connect(m_end, &Timer::timeout, this, [this] {
        if (m_awayUntil && *m_awayUntil <= now())
            comeBack();
        else
            armEnd();
    });
    restore();
}

MascotLife::~MascotLife() = default;

void MascotLife::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

void MascotLife::setWriter(MascotJokeWriter *writer)
{
    m_writer = writer;
}

void MascotLife::setPointer(Pointer *pointer)
{
    m_pointer = pointer;
}

SettingsSuite *MascotLife::settings() const
{
    return m_settings ? m_settings : SettingsSuite::standard();
}

MascotJokeWriter *MascotLife::writer() const
{
    return m_writer ? m_writer.data() : MascotJokeWriter::shared();
}

Pointer *MascotLife::pointer() const
{
    return m_pointer ? m_pointer.data() : Pointer::shared();
}

bool MascotLife::foreground() const
{
    if (m_hooks.foreground)
        return m_hooks.foreground();
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

LifeWorkDay MascotLife::workDay(const QDateTime &moment) const
{
    if (m_hooks.workDay)
        return m_hooks.workDay(moment);
    const QDateTime local = moment.toTimeZone(Clock::instance().timeZone());
    LifeWorkDay day;
    day.workDay = local.date().dayOfWeek() <= 5;
    day.minute = local.time().hour() * 60 + local.time().minute();
    return day;
}

QDateTime MascotLife::startOfToday() const
{
    return Clock::instance().localNow().date().startOfDay(Clock::instance().timeZone());
}

bool MascotLife::isShown() const
{
    const QVariant style = settings()->value(QLatin1String(mascot::styleKey));
    return !style.isValid() || style.toString() != QLatin1String("none");
}

// --- Away, stored ---

void MascotLife::restore()
{
    SettingsSuite *suite = settings();
    const auto until = suite->numberValue(awayUntilKey);
    if (!until)
        return;
    const QDateTime end = std::isfinite(*until) && std::abs(*until) < 1e15
                              ? QDateTime::fromMSecsSinceEpoch(qint64(*until), QTimeZone::utc())
                              : QDateTime();
    if (!end.isValid() || end <= now()) {
        // Ended while the program was closed.
        suite->removeKeys({awayUntilKey, awayReasonKey});
        return;
    }
    m_awayUntil = end;
    const auto reason = suite->stringValue(awayReasonKey);
    if (reason == QLatin1String("coffee"))
        m_awayReason = Away::coffee;
    else if (reason == QLatin1String("sleep"))
        m_awayReason = Away::sleep;
    armEnd();
}

void MascotLife::storeAway()
{
    SettingsSuite *suite = settings();
    if (!m_awayUntil) {
        suite->removeKeys({awayUntilKey, awayReasonKey});
        return;
    }
    suite->setValue(awayUntilKey, m_awayUntil->toMSecsSinceEpoch());
    if (m_awayReason)
        suite->setValue(awayReasonKey, awayReasonText());
}

void MascotLife::armEnd()
{
    if (!m_awayUntil) {
        m_end->stop();
        return;
    }
    m_end->start(std::max<qint64>(now().msecsTo(*m_awayUntil), 0));
}

QString MascotLife::awayReasonText() const
{
    if (!m_awayReason)
        return {};
    return *m_awayReason == Away::coffee ? QStringLiteral("coffee") : QStringLiteral("sleep");
}

bool MascotLife::isAway() const
{
    return m_awayUntil && *m_awayUntil > now();
}

void MascotLife::applyAway(Away reason, const QDateTime &until)
{
    m_awayReason = reason;
    m_awayUntil = until;
    m_line.reset();
    m_cups = 0;
    m_partner = m_flirting = m_handoff = false;
    armEnd();
    Q_EMIT awayChanged();
    Q_EMIT lineChanged();
    Q_EMIT sceneChanged();
}

void MascotLife::clearAway()
{
    m_demoAway = false;
    m_awayUntil.reset();
    m_awayReason.reset();
    armEnd();
    Q_EMIT awayChanged();
}

void MascotLife::setAway(Away reason, const QDateTime &until)
{
    applyAway(reason, until);
    // A demo's break or sleep is neither kept nor sent, nor is its end.
    m_demoAway = m_demoRunning;
    if (!m_demoAway)
        storeAway();
    m_localAwayChange = now();
    if (reason == Away::coffee && !m_demoAway)
        pushAway(until);
}

void MascotLife::takeBreak(int minutes)
{
    if (m_demoRunning)
        return;
    setChoices({});
    m_offering = false;
    const int clamped = std::clamp(minutes, minBreakMinutes, maxBreakMinutes);
    setAway(Away::coffee, now().addMSecs(qint64(clamped) * 60'000));
}

void MascotLife::endBreak()
{
    if (onCoffeeBreak())
        comeBack();
}

void MascotLife::comeBack()
{
    if (m_awayReason == Away::coffee && !m_demoRunning && !m_demoAway)
        pushAway(std::nullopt);
    m_localAwayChange = now();
    clearAway();
    // A stale reason would only be ignored later; it goes with its end time.
    storeAway();
    m_nightPokes = 0;
    m_activeMinutes = 0;
    const QString text = isNight() ? uiText("Я тут. Но всё ещё ночь…") : uiText("Я вернулся! Продолжаем");
    say(text);
    clearLine(3, text);
}

void MascotLife::applyRemoteCoffee(const QDateTime &until)
{
    m_demoAway = false;
    m_awayReason = Away::coffee;
    m_awayUntil = until;
    armEnd();
    Q_EMIT awayChanged();
}

void MascotLife::applyRemoteBack()
{
    clearAway();
}

QCoro::Task<> MascotLife::pushAway(std::optional<QDateTime> until)
{
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud || !cloud->account())
        co_return;
    QPointer<MascotLife> self(this);
    const std::optional<QString> reason = until ? std::optional<QString>(QStringLiteral("coffee")) : std::nullopt;
    co_await cloud->setStatus(reason, until);
    if (self && cloud && cloud->account() && self->m_hooks.refreshOwnCard)
        self->m_hooks.refreshOwnCard();
}

RemoteAway MascotLife::readRemoteAway(const std::optional<QJsonObject> &reply, const QDateTime &at)
{
    RemoteAway out;
    if (!reply)
        return out;
    const QJsonValue status = reply->value(QLatin1String("status"));
    if (!status.isObject())
        return out;
    const QJsonObject s = status.toObject();
    if (s.value(QLatin1String("reason")) != QLatin1String("coffee"))
        return out;
    const QJsonValue until = s.value(QLatin1String("until"));
    if (until.isUndefined() || until.isNull())
        return out;
    const double value = until.toDouble(qQNaN());
    if (!until.isDouble() || !std::isfinite(value)) {
        out.kind = RemoteAway::Kind::refused;
        out.why = QStringLiteral("not a number");
        return out;
    }
    const double nowMs = double(at.toMSecsSinceEpoch());
    if (value <= nowMs)
        return out; // already over
    if (value > nowMs + double(remoteAwayLimitMs)) {
        out.kind = RemoteAway::Kind::refused;
        out.why = QStringLiteral("%1 min ahead").arg(qint64((value - nowMs) / 60'000.0));
        return out;
    }
    out.kind = RemoteAway::Kind::coffee;
    out.until = QDateTime::fromMSecsSinceEpoch(qint64(value), QTimeZone::utc());
    return out;
}

QCoro::Task<> MascotLife::syncAway()
{
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud || !cloud->account() || m_demoRunning || m_demoAway)
        co_return;
    QPointer<MascotLife> self(this);
    const DunmarCloud::CallResult result = co_await cloud->call(QStringLiteral("statusGet"));
    if (!self || m_demoRunning || m_demoAway)
        co_return;
    if (result.status != 200 || !result.reply)
        co_return;
    const QDateTime at = now();
    if (m_localAwayChange.isValid() && m_localAwayChange.msecsTo(at) <= syncGapMs)
        co_return;
    if (m_awayReason == Away::sleep)
        co_return;
    const RemoteAway remote = readRemoteAway(result.reply, at);
    switch (remote.kind) {
    case RemoteAway::Kind::coffee:
        if (m_awayUntil != remote.until)
            applyRemoteCoffee(remote.until);
        break;
    case RemoteAway::Kind::none:
        if (m_awayReason == Away::coffee) {
            applyRemoteBack();
            settings()->removeKeys({awayUntilKey, awayReasonKey});
        }
        break;
    case RemoteAway::Kind::refused:
        platform::log(QStringLiteral("mascot: the account's break end was left alone (%1)").arg(remote.why));
        break;
    }
}

// --- The clock ---

void MascotLife::start()
{
    if (m_started)
        return;
    m_started = true;
    publishNight();
    if (isNight() && isShown()) {
        m_nightcap = true;
        Q_EMIT sceneChanged();
        Timer::singleShot(2000, this, [this] { nightLine(); });
    }
    Timer::singleShot(120'000, this, [this] { writer()->refresh(false); });
    m_clock->start();
}

void MascotLife::tick()
{
    const QDateTime at = now();
    publishNight();
    if (m_awayUntil && *m_awayUntil <= at)
        comeBack();
    // A demo plays the day's scenes itself; the clock keeps out of its way.
    if (m_demoRunning)
        return;
    if (!isShown()) {
        if (m_nightcap) {
            m_nightcap = false;
            Q_EMIT sceneChanged();
        }
        return;
    }
    if (!m_nextAwaySync.isValid() || at >= m_nextAwaySync) {
        // Every other tick: the wall clock may read a hair short of a minute
        // when the timer fires, so half a tick of slack.
        m_nextAwaySync = at.addMSecs(syncGapMs - tickMs / 2);
        syncAway();
    }
    if (isAway())
        return;
    if (m_stepping || !m_choices.isEmpty() || m_offering || m_cups != 0)
        return;
    if (foreground())
        ++m_activeMinutes;
    const QTime local = Clock::instance().localNow().time();
    const int hour = local.hour();
    const int minute = local.minute();
    const QDateTime today = startOfToday();

    if (isNight()) {
        if (!m_nightcap)
            fetchNightcap();
        else
            nightLine();
        return;
    }
    if (m_nightcap) {
        m_nightcap = false;
        m_nightPokes = 0;
        Q_EMIT sceneChanged();
    }
    const bool lunch = (hour == 12 && minute >= 30) || hour == 13 || (hour == 14 && minute <= 29);
    if (lunch && !holdsDay(coffeeDayKey, today)) {
        storeDay(coffeeDayKey, today);
        offerCoffee();
        return;
    }
    if (dayPhase(hour, minute, today))
        return;
    if (tellJoke(today))
        return;
    if (m_activeMinutes >= 180) {
        m_activeMinutes = 0;
        static const char *const lines[] = {
            "Мы уже полтора часа работаем. Передохнём? Дела подождут",
            "Отдохните пять минут — задачи никуда не убегут",
            "Потянитесь! Я подержу дела",
        };
        const QString text = uiText(lines[randomIn(0, 2)]);
        say(text);
        clearLine(6, text);
    }
}

void MascotLife::offerCoffee()
{
    say(uiText("Может, кофе-брейк?"));
    setChoices({
        choice(uiText("Да"), true, [](MascotLife *life) {
            life->setChoices({});
            life->coffeeRun();
        }),
        choice(noTitle(), false, [](MascotLife *life) { life->answerCoffee(false); }),
    });
}

void MascotLife::answerCoffee(bool yes)
{
    setChoices({});
    if (yes) {
        coffeeRun();
        return;
    }
    const QString text = uiText("Ладно, работаем дальше");
    say(text);
    clearLine(3, text);
}

// --- Guards ---

bool MascotLife::isNight() const
{
    if (m_forcedNight)
        return true;
    const int hour = Clock::instance().localNow().time().hour();
    return hour >= 23 || hour <= 5;
}

bool MascotLife::holdsDay(const QString &key, const QDateTime &day) const
{
    const auto stored = settings()->numberValue(key);
    return stored && *stored == double(day.toMSecsSinceEpoch());
}

void MascotLife::storeDay(const QString &key, const QDateTime &day)
{
    settings()->setValue(key, day.toMSecsSinceEpoch());
}

bool MascotLife::firstTonight(const QString &key)
{
    const QTimeZone zone = Clock::instance().timeZone();
    const QDateTime night = now().addSecs(-21600).toTimeZone(zone).date().startOfDay(zone);
    const QString stored = nightPrefix + key;
    if (holdsDay(stored, night))
        return false;
    storeDay(stored, night);
    return true;
}

bool MascotLife::onceToday(const QString &name, const QDateTime &today)
{
    const QString key = oncePrefix + name;
    if (holdsDay(key, today))
        return false;
    storeDay(key, today);
    if (name.startsWith(QLatin1String("meeting-")))
        pruneMeetingGuards(today);
    return true;
}

// The meeting guards carry the event in their name, so each day leaves new
// ones; those of earlier days are of no use.
void MascotLife::pruneMeetingGuards(const QDateTime &today)
{
    SettingsSuite *suite = settings();
    const QString prefix = oncePrefix + QStringLiteral("meeting-");
    const double todayMs = double(today.toMSecsSinceEpoch());
    for (const QString &key : suite->keys()) {
        if (!key.startsWith(prefix))
            continue;
        const auto day = suite->numberValue(key);
        if (!day || *day < todayMs)
            suite->remove(key);
    }
}

// --- Line and mood ---

void MascotLife::say(const QString &text)
{
    m_line = text;
    Q_EMIT lineChanged();
}

void MascotLife::clearLine(double seconds, const QString &text)
{
    Timer::singleShot(ms(seconds), this, [this, text] {
        if (m_line == text) {
            m_line.reset();
            Q_EMIT lineChanged();
        }
    });
}

QVariantList MascotLife::choiceList() const
{
    QVariantList out;
    for (const Choice &c : m_choices)
        out.append(QVariant::fromValue(c));
    return out;
}

void MascotLife::setChoices(QList<Choice> choices)
{
    if (choices.isEmpty() && m_choices.isEmpty())
        return;
    m_choices = std::move(choices);
    Q_EMIT choicesChanged();
}

MascotLife::Choice MascotLife::choice(const QString &title, bool primary, std::function<void(MascotLife *)> action)
{
    Choice c;
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.title = title;
    c.primary = primary;
    QPointer<MascotLife> self(this);
    c.action = [self, action = std::move(action)] {
        if (self)
            action(self.data());
    };
    return c;
}

void MascotLife::choose(const QString &id)
{
    for (const Choice &c : std::as_const(m_choices))
        if (c.id == id) {
            const auto action = c.action;
            action();
            return;
        }
}

void MascotLife::dismiss()
{
    setChoices({});
    if (m_line) {
        m_line.reset();
        Q_EMIT lineChanged();
    }
}

void MascotLife::setMood(MascotMood mood)
{
    if (m_mood == mood)
        return;
    m_mood = mood;
    Q_EMIT moodChanged();
}

void MascotLife::clearMood()
{
    if (!m_mood)
        return;
    m_mood.reset();
    Q_EMIT moodChanged();
}

void MascotLife::clearMoodLater(double seconds, MascotMood mood)
{
    Timer::singleShot(ms(seconds), this, [this, mood] {
        if (m_mood == mood)
            clearMood();
    });
}

void MascotLife::flashMood(MascotMood mood, double seconds)
{
    setMood(mood);
    clearMoodLater(seconds, mood);
}

void MascotLife::setDozing(bool v)
{
    if (m_dozing == v)
        return;
    m_dozing = v;
    Q_EMIT dozingChanged();
}

// --- Greetings ---

void MascotLife::greet(MascotMood mood, const QString &text, double seconds)
{
    flashMood(mood, 2.5);
    say(text);
    clearLine(seconds, text);
}

void MascotLife::greet(MascotMood mood, const QString &text, QList<Choice> choices)
{
    flashMood(mood, 2.5);
    say(text);
    setChoices(std::move(choices));
}

void MascotLife::showRemark(const std::pair<std::optional<QString>, MascotMood> &remark)
{
    flashMood(remark.second, 4);
    say(*remark.first);
    clearLine(7, *remark.first);
}

QString MascotLife::tasksWord(int count)
{
    return pluralForm(count, "задача", "задачи", "задач");
}

bool MascotLife::dayPhase(int hour, int minute, const QDateTime &today)
{
    const QDateTime at = now();
    const int weekday = Clock::instance().localNow().date().dayOfWeek(); // Monday 1
    const bool workday = workDay(at).workDay;
    const double still = pointer()->stillSeconds();

    if (m_dozing && still < 30) {
        wakeUp();
        return true;
    }
    if (still > 600 && !m_dozing) {
        setDozing(true);
        return true;
    }

    const QList<LifeEvent> events = m_hooks.upcomingEvents ? m_hooks.upcomingEvents() : QList<LifeEvent>{};
    for (const LifeEvent &event : events) {
        if (event.allDay || event.start <= at)
            continue;
        const qint64 left = at.msecsTo(event.start);
        if (left >= 600'000)
            continue;
        if (!onceToday(QStringLiteral("meeting-") + event.id, today))
            break;
        const qint64 minutes = std::max<qint64>(left / 60'000, 1);
        greet(MascotMood::Surprised, uiText("Через %1 мин — «%2». Записать?").arg(minutes).arg(event.title),
              {choice(uiText("Записать"), true, [](MascotLife *life) { life->recordMeeting(); }),
               choice(uiText("Не надо"), false, [](MascotLife *life) { life->dismiss(); })});
        return true;
    }

    if (foreground()) {
        const auto remark = offHoursRemark(at);
        if (remark.first) {
            showRemark(remark);
            return true;
        }
    }

    const bool morning = hour == 8 || hour == 9 || (hour == 10 && minute <= 30);
    if (morning && workday && onceToday(QStringLiteral("morning"), today)) {
        const QString text = weekday == 1 ? uiText("Понедельник. Начнём неделю с плана?")
                                          : uiText("Доброе утро! С чего начнём?");
        greet(MascotMood::Happy, text,
              {choice(uiText("Сводка"), true, [](MascotLife *life) { life->openBriefing(); }),
               choice(uiText("Потом"), false, [](MascotLife *life) { life->dismiss(); })});
        return true;
    }

    const int overdue = m_hooks.overdueTasks ? m_hooks.overdueTasks(today) : 0;
    if (workday && overdue > 2 && onceToday(QStringLiteral("burning"), today)) {
        greet(MascotMood::Surprised,
              uiText("Тут кое-что горит: %1 %2 просрочено").arg(overdue).arg(tasksWord(overdue)),
              {choice(uiText("Показать"), true, [](MascotLife *life) { life->openTasks(); }),
               choice(uiText("Знаю"), false, [](MascotLife *life) { life->dismiss(); })});
        return true;
    }

    if (workday && weekday == 5 && hour >= 17 && onceToday(QStringLiteral("friday"), today)) {
        greet(MascotMood::Proud, uiText("Пятница! Подведём итоги недели? Вы молодец"), 6);
        return true;
    }

    if (hour >= 21 && onceToday(QStringLiteral("late"), today)) {
        greet(MascotMood::Sleepy, uiText("Поздно уже. Дела подождут до завтра"), 5);
        return true;
    }
    return false;
}

std::pair<std::optional<QString>, MascotMood> MascotLife::offHoursRemark(const QDateTime &at)
{
    const std::pair<std::optional<QString>, MascotMood> none{std::nullopt, MascotMood::Idle};
    if (!isShown() || m_demoRunning || isNight())
        return none;
    const LifeWorkDay day = workDay(at);
    const QDateTime today = startOfToday();
    if (day.workDay) {
        if (day.start >= day.end || day.minute < day.end)
            return none;
        if (at.toTimeZone(Clock::instance().timeZone()).time().hour() >= 21)
            return none;
        if (!onceToday(QStringLiteral("afterhours"), today))
            return none;
        const QStringList lines = MascotJokeWriter::afterHoursLines(day.endText);
        if (lines.isEmpty())
            return none;
        const int i = std::clamp(writer()->pickIndex(QStringLiteral("afterHours"), int(lines.size())), 0,
                                 int(lines.size()) - 1);
        return {lines[i], MascotMood::Sleepy};
    }
    if (!onceToday(QStringLiteral("dayoff"), today))
        return none;
    const QStringList lines = dayOffLines(appLanguageIsEnglish());
    const int i = std::clamp(writer()->pickIndex(QStringLiteral("dayOff"), int(lines.size())), 0,
                             int(lines.size()) - 1);
    return {lines[i], MascotMood::Wink};
}

QStringList MascotLife::dayOffLines(bool english)
{
    if (english)
        return {
            QStringLiteral("It's your day off! I'm contractually obliged to say that. Emotionally, at least"),
            QStringLiteral("Shouldn't you be at brunch right now?"),
            QStringLiteral("Plot twist: this can wait till tomorrow"),
            QStringLiteral("Working on a weekend? I'll pretend I didn't see"),
            QStringLiteral("The tasks are resting today. You could join them"),
            QStringLiteral("Day off detected. Laptop still open. Suspicious"),
            QStringLiteral("I'm off the clock too, you know"),
            QStringLiteral("Five minutes, then a walk. Deal?"),
            QStringLiteral("Monday called. It says it can handle this"),
        };
    return {
        QStringLiteral("Выходной же! Мы с вами вообще-то отдыхаем"),
        QStringLiteral("Работаете в выходной? Я никому не скажу"),
        QStringLiteral("Вы что тут делаете? У нас выходной!"),
        QStringLiteral("Задачи сегодня отдыхают. Может, и вы?"),
        QStringLiteral("Я тоже не на смене, между прочим"),
        QStringLiteral("Пять минут — и гулять. Договорились?"),
        QStringLiteral("Понедельник звонил: говорит, справится сам"),
        QStringLiteral("Выходной, а ноутбук открыт. Подозрительно"),
        QStringLiteral("Дела не убегут до понедельника, честно"),
    };
}

void MascotLife::greetIfIdle()
{
    if (!isShown() || m_demoRunning || !m_started || isAway() || m_stepping || !m_choices.isEmpty() || m_offering
        || m_cups != 0 || m_line)
        return;
    const auto remark = offHoursRemark(now());
    if (!remark.first)
        return;
    setDozing(false);
    showRemark(remark);
}

void MascotLife::wakeUp()
{
    setDozing(false);
    flashMood(MascotMood::Surprised, 2.5);
    const QString text = uiText("Я не спал! Честно");
    say(text);
    clearLine(2.5, text);
}

void MascotLife::openBriefing()
{
    dismiss();
    if (m_hooks.openBriefing)
        m_hooks.openBriefing();
}

void MascotLife::openTasks()
{
    dismiss();
    if (m_hooks.openTasks)
        m_hooks.openTasks();
}

void MascotLife::recordMeeting()
{
    dismiss();
    if (m_hooks.recordMeeting)
        m_hooks.recordMeeting();
}

// --- Jokes, the night line, praise ---

bool MascotLife::tellJoke(const QDateTime &today)
{
    const QDateTime at = now();
    if (at < m_nextJoke || m_line)
        return false;
    SettingsSuite *suite = settings();
    if (!holdsDay(jokeDayKey, today)) {
        storeDay(jokeDayKey, today);
        suite->setValue(jokeCountKey, 0);
    }
    const qint64 count = suite->intValue(jokeCountKey).value_or(0);
    if (count > 3)
        return false;
    suite->setValue(jokeCountKey, count + 1);
    m_nextJoke = at.addSecs(randomIn(3000, 7200));
    flashMood(MascotMood::Happy, 3);
    const QString text = writer()->nextLine(MascotJokeWriter::Kind::solo, MascotJokeWriter::soloLines());
    say(text);
    clearLine(8, text);
    return true;
}

bool MascotLife::nightLine()
{
    if (m_line || m_dozing || m_demoRunning)
        return false;
    if (!firstTonight(QStringLiteral("left")))
        return false;
    flashMood(MascotMood::Sleepy, 3);
    const QString text = writer()->nextLine(MascotJokeWriter::Kind::nightSolo, MascotJokeWriter::nightSoloLines());
    say(text);
    clearLine(7, text);
    return true;
}

void MascotLife::reactToDone()
{
    const QDateTime at = now();
    m_doneTimes.removeIf([&](const QDateTime &t) { return t.msecsTo(at) >= 600'000; });
    m_doneTimes.append(at);
    if (m_dozing)
        wakeUp();
    if (m_doneTimes.size() >= 3 && !isAway() && !m_line) {
        m_doneTimes.clear();
        flashMood(MascotMood::Proud, 2.5);
        static const char *const lines[] = {"Вот это темп!", "Три подряд! Огонь", "Так держать, я записываю"};
        const QString text = uiText(lines[randomIn(0, 2)]);
        say(text);
        clearLine(3.5, text);
    }
}

// --- Scenes ---

void MascotLife::setScene(bool &field, bool v)
{
    if (field == v)
        return;
    field = v;
    Q_EMIT sceneChanged();
}

void MascotLife::setCups(int cups)
{
    if (m_cups == cups)
        return;
    m_cups = cups;
    Q_EMIT sceneChanged();
}

void MascotLife::setWalk(std::optional<double> walk)
{
    if (m_walk == walk)
        return;
    m_walk = walk;
    Q_EMIT sceneChanged();
}

void MascotLife::comeBackWithCups()
{
    m_stepping = false;
    m_cups = 2;
    Q_EMIT sceneChanged();
}

void MascotLife::handOverCup()
{
    setCups(1);
}

void MascotLife::poke()
{
    if (!isShown() || isAway() || m_stepping || !m_choices.isEmpty())
        return;
    if (m_dozing) {
        wakeUp();
        return;
    }
    if (isNight()) {
        ++m_nightPokes;
        if (m_nightPokes == 1) {
            say(uiText("Тсс… ночь же"));
            clearLine(2.5, uiText("Тсс… ночь же"));
        } else if (m_nightPokes == 2) {
            say(uiText("Ну дай поспать…"));
            clearLine(2.5, uiText("Ну дай поспать…"));
        } else {
            say(uiText("Всё, я спать. До утра!"));
            clearLine(2.0, uiText("Всё, я спать. До утра!"));
            goToSleep();
        }
        return;
    }
    const QDateTime at = now();
    if (m_pokeQuietUntil.isValid() && at <= m_pokeQuietUntil)
        return;
    if (!m_lastPoke.isValid() || m_lastPoke.msecsTo(at) > 20'000)
        m_dayPokes = 0;
    m_lastPoke = at;
    ++m_dayPokes;
    if (m_dayPokes == 1) {
        flashMood(MascotMood::Wink, 1.2);
    } else if (m_dayPokes == 2) {
        flashMood(MascotMood::Love, 1.6);
        say(uiText("Щекотно!"));
        clearLine(1.8, uiText("Щекотно!"));
    } else {
        flashMood(MascotMood::Happy, 2.0);
        say(uiText("Хи-хи-хи!"));
        clearLine(2.0, uiText("Хи-хи-хи!"));
        m_dayPokes = 0;
        m_pokeQuietUntil = at.addSecs(30);
    }
}

void MascotLife::play(QList<SceneStep> steps, int index)
{
    play(std::move(steps), index, m_demoRunning ? m_demoEpoch : 0);
}

// A scene begun in a demo (its epoch not 0) goes no further once that demo
// has ended, so that nothing of it reaches the ordinary day.
void MascotLife::play(QList<SceneStep> steps, int index, quint64 demoEpoch)
{
    if (index >= steps.size())
        return;
    if (demoEpoch != 0) {
        if (demoEpoch != m_demoEpoch)
            return;
        m_demoScenes = true;
    }
    SceneStep step = steps[index];
    if (!step.action())
        return;
    if (index + 1 >= steps.size())
        return;
    QPointer<MascotLife> self(this);
    Timer::singleShot(step.thenWaitMs, this, [self, steps = std::move(steps), index, demoEpoch] {
        if (self)
            self->play(steps, index + 1, demoEpoch);
    });
}

void MascotLife::goToSleep()
{
    play({
        {[] { return true; }, 2200},
        {[this] {
             const QTimeZone zone = Clock::instance().timeZone();
             const QDateTime at = now();
             QDateTime morning(at.toTimeZone(zone).date(), QTime(6, 0), zone);
             if (!morning.isValid())
                 morning = at.addSecs(12 * 3600);
             else if (morning <= at)
                 morning = QDateTime(morning.date().addDays(1), QTime(6, 0), zone);
             setAway(Away::sleep, m_demoRunning ? at.addSecs(12) : morning);
             return true;
         },
         0},
    });
}

void MascotLife::coffeeRun()
{
    play({
        {[this] {
             const QString text = uiText("Сейчас принесу!");
             say(text);
             clearLine(1.2, text);
             return true;
         },
         1300},
        {[this] {
             setScene(m_stepping, true);
             return true;
         },
         4000},
        {[this] {
             comeBackWithCups();
             m_offering = true;
             say(uiText("Две чашки! Открой «Сообщения» — угощу коллегу"));
             return true;
         },
         10'000},
        {[this] {
             if (!m_offering)
                 return false;
             setScene(m_flirting, true);
             say(uiText("Ну что, никто не хочет кофе?.."));
             return true;
         },
         5000},
        {[this] {
             if (!m_offering)
                 return false;
             m_offering = false;
             setScene(m_partner, true);
             say(uiText("О, сами пришли! Держите"));
             return true;
         },
         2200},
        {[this] {
             handOverCup();
             return true;
         },
         1500},
        {[this] {
             setScene(m_leavingTogether, true);
             return true;
         },
         3100},
        {[this] {
             setAway(Away::coffee, now().addMSecs(ms(m_breakLength)));
             setScene(m_leavingTogether, false);
             return true;
         },
         0},
    });
}

void MascotLife::walkCupOver()
{
    play({
        {[this] {
             if (m_line) {
                 m_line.reset();
                 Q_EMIT lineChanged();
             }
             setScene(m_flirting, false);
             return true;
         },
         700},
        {[this] {
             setWalk(0.0);
             return true;
         },
         50},
        {[this] {
             setWalk(1.0);
             return true;
         },
         3100},
        {[this] {
             m_handoff = true;
             m_cups = 1;
             Q_EMIT sceneChanged();
             return true;
         },
         1800},
        {[this] {
             setScene(m_leavingTogether, true);
             return true;
         },
         3300},
        {[this] {
             setAway(Away::coffee, now().addMSecs(ms(m_breakLength)));
             m_walk.reset();
             m_leavingTogether = false;
             Q_EMIT sceneChanged();
             return true;
         },
         0},
    });
}

void MascotLife::fetchNightcap()
{
    play({
        {[this] {
             const QString text = uiText("Схожу за ночным колпаком…");
             say(text);
             clearLine(1.6, text);
             return true;
         },
         nightcapLeadMs},
        {[this] {
             setScene(m_stepping, true);
             return true;
         },
         nightcapFetchMs},
        {[this] {
             m_stepping = false;
             m_nightcap = true;
             Q_EMIT sceneChanged();
             const QString text = uiText("Дела потом, сейчас — отдых");
             say(text);
             clearLine(4, text);
             return true;
         },
         0},
    });
}

// --- Demo and night flags ---

void MascotLife::setForcedNight(bool v)
{
    if (v == m_forcedNight)
        return;
    m_forcedNight = v;
    Q_EMIT forcedNightChanged();
    publishNight();
}

void MascotLife::publishNight()
{
    const bool night = isNight();
    if (night == m_night)
        return;
    m_night = night;
    Q_EMIT nightChanged();
}

void MascotLife::setDemo(bool running, std::optional<QString> title, std::optional<QString> detail)
{
    m_demoRunning = running;
    m_demoTitle = std::move(title);
    m_demoTitleDetail = std::move(detail);
    Q_EMIT demoChanged();
}

} // namespace dunmar
