#include "mascot/DeskMascotModel.h"

#include "kit/CoverLayer.h"
#include "kit/ViewEnvironment.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "mascot/Pointer.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QRandomGenerator>
#include <QTimeZone>

namespace dunmar {

namespace {

// Seconds since 2001-01-01 00:00 UTC, the time base of the drawings.
double secondsOf(const QDateTime &date)
{
    static const QDateTime base(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(base.msecsTo(date)) / 1000.0;
}

} // namespace

DeskMascotModel::DeskMascotModel(QObject *parent)
    : QObject(parent)
    , m_random([] { return QRandomGenerator::global()->generateDouble(); })
    , m_laptop(new DeskLaptop(this))
    , m_idle(new Timer(this))
    , m_ownBack(new Timer(this))
    , m_tick(new Timer(this))
    , m_typingRest(new Timer(this))
{
    m_idle->setSingleShot(true);
    m_ownBack->setSingleShot(true);
    m_tick->setSingleShot(true);
    m_typingRest->setSingleShot(true);
    connect(m_typingRest, &Timer::timeout, this, [this] {
        m_typingBurst = false;
        Q_EMIT changed();
    });
    connect(m_idle, &Timer::timeout, this, &DeskMascotModel::idleStep);
    connect(m_ownBack, &Timer::timeout, this, [this] {
        m_own = MascotMood::Idle;
        refresh();
        if (m_running)
            armIdle();
    });
    connect(m_tick, &Timer::timeout, this, [this] {
        refresh();
    });
    connect(m_laptop, &DeskLaptop::changed, this, &DeskMascotModel::refresh);
    m_laptop->setDemoRunning([this] { return life() && life()->demoRunning(); });
    connect(ViewEnvironment::shared(), &ViewEnvironment::reduceMotionChanged, this, &DeskMascotModel::refresh);
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey))
            refresh();
    });
    follow();
}

DeskMascotModel::~DeskMascotModel() = default;

MascotStage *DeskMascotModel::stage() const
{
    return m_stage ? m_stage.data() : MascotStage::shared();
}

MascotLife *DeskMascotModel::life() const
{
    return m_life ? m_life.data() : MascotLife::shared();
}

void DeskMascotModel::setStage(MascotStage *stage)
{
    m_stage = stage;
    follow();
}

void DeskMascotModel::setLife(MascotLife *life)
{
    m_life = life;
    follow();
}

void DeskMascotModel::follow()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    MascotStage *s = stage();
    m_links << connect(s, &MascotStage::pageOwnerChanged, this, &DeskMascotModel::refresh)
            << connect(s, &MascotStage::talkChanged, this, &DeskMascotModel::refresh)
            << connect(s, &MascotStage::reactionChanged, this, &DeskMascotModel::refresh)
            << connect(s, &MascotStage::blinkChanged, this, &DeskMascotModel::refresh)
            << connect(s, &MascotStage::demoLaptopPoke, this, &DeskMascotModel::pokeLaptop);
    m_links << connect(life(), &MascotLife::nightChanged, this, &DeskMascotModel::refresh);
    m_links << connect(MascotClock::shared(), &MascotClock::changed, this, &DeskMascotModel::refresh);
    refresh();
}

void DeskMascotModel::setRoleText(const QString &role)
{
    const desk::Role r = desk::roleFromName(role).value_or(desk::Role::Sidebar);
    if (r == m_role)
        return;
    m_role = r;
    if (m_running) { // the loop starts again for the new role
        stop();
        start();
    }
    Q_EMIT roleChanged();
    refresh();
}

void DeskMascotModel::setSize(qreal size)
{
    if (size == m_size || !(size >= 0))
        return;
    m_size = size;
    refresh();
}

void DeskMascotModel::setMoodText(const QString &mood)
{
    const MascotMood m = moodFromRaw(mood).value_or(MascotMood::Idle);
    if (m == m_mood)
        return;
    m_mood = m;
    refresh();
}

void DeskMascotModel::setAbsent(bool absent)
{
    if (absent == m_absent)
        return;
    m_absent = absent;
    refresh();
}

void DeskMascotModel::setView(QQuickItem *view)
{
    m_view = view;
    refresh();
}

void DeskMascotModel::setRandom(std::function<double()> random)
{
    m_random = std::move(random);
}

bool DeskMascotModel::shown() const
{
    return mascot::isShown();
}

bool DeskMascotModel::night() const
{
    return life()->isNight();
}

int DeskMascotModel::coverDepth() const
{
    return m_view ? CoverLayer::depthOf(m_view) : 0;
}

bool DeskMascotModel::clockPaused() const
{
    return MascotClock::shared()->isPaused(coverDepth());
}

desk::Inputs DeskMascotModel::inputs() const
{
    desk::Inputs in;
    in.role = m_role;
    in.night = night();
    in.shown = shown();
    const MascotStage *s = stage();
    in.pageOwner = s->pageOwner();
    in.talking = s->talking();
    in.speaker = s->speaker();
    in.blink = s->blink();
    in.reaction = s->reaction();
    in.mood = m_mood;
    in.own = m_own;
    in.wander = m_wander;
    in.pointer = (m_pointer ? m_pointer : Pointer::shared())->location();
    if (m_view && m_view->window())
        in.frame = m_view->mapRectToScene(QRectF(0, 0, m_view->width(), m_view->height()));
    const DeskLaptop::State &l = m_laptop->state();
    in.peeking = l.peeking;
    in.absent = m_absent;
    in.laptop = {l.closed, l.angry, l.side, l.gone, l.line.has_value()};
    return in;
}

bool DeskMascotModel::reduceMotion() const
{
    return ViewEnvironment::shared()->reduceMotion();
}

double DeskMascotModel::shakeX() const
{
    if (!m_laptop->state().angry || reduceMotion())
        return 0;
    return desk::shake(secondsOf(MascotClock::shared()->displayDate(coverDepth())));
}

void DeskMascotModel::refresh()
{
    if (const auto &l = m_laptop->state().line)
        m_bubbleText = *l;
    updateTicking();
    updateTyping();
    Q_EMIT changed();
}

void DeskMascotModel::updateTyping()
{
    const bool shownNow = m_running && m_role == desk::Role::Messages && typing();
    if (shownNow && !m_typingShown) {
        m_typingBurst = true;
        m_typingRest->start(typingBurstMs);
    } else if (!shownNow) {
        m_typingBurst = false;
        m_typingRest->stop();
    }
    m_typingShown = shownNow;
}

void DeskMascotModel::updateTicking()
{
    bool ticks = false;
    qint64 every = gazeTickMs;
    if (m_running && !clockPaused()) {
        if (m_role == desk::Role::Briefing)
            ticks = !(night() && shown());
        else if (m_role == desk::Role::Messages) {
            ticks = m_laptop->state().angry && !reduceMotion(); // the shake; a calm peek holds still
            every = deskTickMs;
        }
    }
    if (!ticks)
        m_tick->stop();
    else if (!m_tick->isActive())
        m_tick->start(every);
}

void DeskMascotModel::tapLaptop()
{
    if (sleeping())
        return;
    m_laptop->poke();
}

void DeskMascotModel::pokeLaptop()
{
    if (m_role == desk::Role::Messages)
        m_laptop->poke();
}

void DeskMascotModel::start()
{
    if (m_running)
        return;
    m_running = true;
    if (m_role == desk::Role::Messages)
        m_laptop->restoreAbsence();
    armIdle();
    refresh();
}

void DeskMascotModel::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_idle->stop();
    if (m_ownBack->isActive()) {
        m_ownBack->stop();
        m_own = MascotMood::Idle;
    }
    refresh();
}

void DeskMascotModel::armIdle()
{
    const double r = std::clamp(m_random(), 0.0, 1.0);
    m_idle->start(idleMinMs + qint64(r * double(idleMaxMs - idleMinMs)));
}

void DeskMascotModel::idleStep()
{
    if (!m_running)
        return;
    if (clockPaused()) {
        armIdle();
        return;
    }
    switch (m_role) {
    case desk::Role::Sidebar:
    case desk::Role::Assistant:
        if (!stage()->talking() && shown()) {
            if (m_random() < 2.0 / 3.0) {
                const double x = -0.7 + 1.4 * m_random();
                const double y = -0.4 + 0.8 * m_random();
                m_wander = {x, y};
            } else {
                m_wander = {0, 0};
            }
            if (m_random() < 0.25) {
                const double pick = m_random();
                m_own = pick < 1.0 / 3.0 ? MascotMood::Wink : pick < 2.0 / 3.0 ? MascotMood::Surprised : MascotMood::Happy;
                refresh();
                m_ownBack->start(ownMoodMs);
                return; // the loop goes on once the mood is back
            }
            refresh();
        }
        break;
    case desk::Role::Messages:
        m_laptop->look();
        break;
    case desk::Role::Briefing:
        break;
    }
    armIdle();
}

} // namespace dunmar
