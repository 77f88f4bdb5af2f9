#include "mascot/ProjectMascot.h"

#include "kit/CoverLayer.h"
#include "kit/Theme.h"
#include "kit/ViewEnvironment.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLife.h"
#include "mascot/PetMotion.h"
#include "mascot/PetPainter.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QPainter>
#include <QQuickWindow>

namespace dunmar {

ProjectMascot::ProjectMascot(QQuickItem *parent)
    : PropItem(parent), m_moodSince(Clock::instance().now()), m_date(Clock::instance().now()), m_ticker(new Timer(this))
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_ticker->setSingleShot(true);
    connect(m_ticker, &Timer::timeout, this, [this] {
        show(Clock::instance().now());
        sceneMayHaveChanged();
        m_ticker->start(MovingProp::untilFrame(Clock::instance().monotonicMs(), napping() ? napIntervalMs : propsIntervalMs));
    });
    connect(MascotClock::shared(), &MascotClock::changed, this, &ProjectMascot::updateTicking);
    connect(ViewEnvironment::shared(), &ViewEnvironment::reduceMotionChanged, this, [this] {
        updateTicking();
        repaint();
    });
    connect(MascotLife::shared(), &MascotLife::nightChanged, this, &ProjectMascot::sceneMayHaveChanged);
    connect(MascotLife::shared(), &MascotLife::forcedNightChanged, this, &ProjectMascot::sceneMayHaveChanged);
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey))
            sceneMayHaveChanged();
    });
    m_lastNapping = napping();
    m_lastShown = shown();
    relayout();
    updateTicking();
}

void ProjectMascot::setIcon(const QString &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    m_kind = projectkind::ofBoard(m_icon, m_title);
    Q_EMIT boardChanged();
    sceneMayHaveChanged();
    repaint();
}

void ProjectMascot::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_kind = projectkind::ofBoard(m_icon, m_title);
    Q_EMIT boardChanged();
    sceneMayHaveChanged();
    repaint();
}

void ProjectMascot::setMood(const QString &mood)
{
    const MascotMood m = moodFromRaw(mood).value_or(MascotMood::Idle);
    if (m == m_mood)
        return;
    m_mood = m;
    m_moodSince = Clock::instance().now();
    Q_EMIT moodChanged();
    sceneMayHaveChanged();
    repaint();
}

void ProjectMascot::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

void ProjectMascot::setNightNap(bool on)
{
    if (on == m_nightNap)
        return;
    m_nightNap = on;
    Q_EMIT nightNapChanged();
    sceneMayHaveChanged();
    repaint();
}

bool ProjectMascot::shown() const
{
    return mascot::isShown();
}

bool ProjectMascot::napsWhen(bool nightNap, MascotMood mood, bool night, bool shown)
{
    return nightNap && mood == MascotMood::Idle && night && shown;
}

bool ProjectMascot::napping() const
{
    // Cheapest first; the night is read only where the placement allows a nap.
    return m_nightNap && m_mood == MascotMood::Idle && MascotLife::shared()->isNight() && shown();
}

bool ProjectMascot::propsShown() const
{
    return !napping() && kind() != ProjectKind::General && shown();
}

bool ProjectMascot::animating() const
{
    return isVisible() && window() && !ViewEnvironment::shared()->reduceMotion()
           && !MascotClock::shared()->isPaused(CoverLayer::depthOf(this)) && onScreen();
}

double ProjectMascot::frameTime() const
{
    return timeBase(ViewEnvironment::shared()->reduceMotion(), m_date);
}

double ProjectMascot::timeBase(bool reduceMotion, const QDateTime &date)
{
    return reduceMotion ? projectprops::stillPose : motion::secondsSinceReference(date);
}

QRectF ProjectMascot::paintBounds() const
{
    // The figure's glow, the props' shadows and turns and the highest sleep
    // letters reach a little past the frame.
    const QSizeF frame = frameSize();
    const double m = 0.25 * m_size;
    return QRectF(-m, -m, frame.width() + 2 * m, frame.height() + 2 * m);
}

void ProjectMascot::paintFigure(QPainter &p) const
{
    if (!shown() || !(m_size > 0))
        return;
    const double u = m_size / 100;
    const bool still = ViewEnvironment::shared()->reduceMotion();
    const double t = frameTime();
    const PetConfig pet = mascot::savedLook();
    const FigureSize figure = projectprops::figureSize(pet.form);
    const QColor glow = colorFromHex(pet.glowHex);
    const bool plain = plainLook();
    const bool nap = napping();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16 * u, 0); // the scene stands at the trailing side, 16u free at the leading one
    if (nap) {
        projectnap::Frame f;
        f.kind = kind();
        f.t = t;
        f.u = u;
        f.size = m_size;
        f.figure = figure;
        f.still = still;
        f.pet = pet;
        f.glow = glow;
        f.plain = plain;
        projectnap::paint(p, f);
    } else {
        p.save();
        p.translate(90 * u - m_size / 2, 40 * u - 0.4 * m_size);
        PetFrame f;
        f.config = pet;
        f.mood = m_mood;
        f.size = m_size;
        f.t = still ? 1.0 : t;
        f.e = std::max(0.0, double(m_moodSince.msecsTo(m_date)) / 1000);
        f.record = plain ? QColor(217, 112, 95) : QColor(217, 122, 108);
        paintPet(p, f);
        p.restore();
        if (kind() != ProjectKind::General)
            projectprops::paint(p, projectprops::Frame{kind(), t, u, false, figure, glow, plain});
    }
    p.restore();
}

void ProjectMascot::itemChange(ItemChange change, const ItemChangeData &value)
{
    PropItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        watchScrolling();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        updateTicking();
}

void ProjectMascot::watchScrolling()
{
    for (const auto &c : m_scrollWatch)
        disconnect(c);
    m_scrollWatch.clear();
    // A row out of the window draws nothing. What brings it in or takes it
    // out moves the figure or one of its ancestors: a list laying its rows
    // out, a scrolled content item (a flickable moves it by its content
    // position), or it changes the window's size.
    for (QQuickItem *a = this; a; a = a->parentItem()) {
        m_scrollWatch << connect(a, &QQuickItem::xChanged, this, &ProjectMascot::scrolled);
        m_scrollWatch << connect(a, &QQuickItem::yChanged, this, &ProjectMascot::scrolled);
    }
    if (QQuickWindow *w = window()) {
        m_scrollWatch << connect(w, &QWindow::widthChanged, this, &ProjectMascot::scrolled);
        m_scrollWatch << connect(w, &QWindow::heightChanged, this, &ProjectMascot::scrolled);
    }
}

void ProjectMascot::scrolled()
{
    // Every row hears every scroll step: only a row that came into view or
    // left it has anything to do.
    if (onScreen() != m_onScreen)
        updateTicking();
}

bool ProjectMascot::onScreen() const
{
    const QQuickWindow *w = window();
    if (!w)
        return false;
    return placeInWindow().intersects(QRectF(0, 0, w->width(), w->height()));
}

QRectF ProjectMascot::placeInWindow() const
{
    // Every row asks on every scroll step: rows are only moved, so the place
    // is the sum of the positions up to the window, unless something on the
    // way turns, scales or transforms its children.
    QPointF at;
    for (const QQuickItem *a = this; a; a = a->parentItem()) {
        auto transforms = const_cast<QQuickItem *>(a)->transform();
        if (a->scale() != 1 || a->rotation() != 0 || transforms.count(&transforms) > 0)
            return mapRectToScene(QRectF(0, 0, width(), height()));
        at += a->position();
    }
    return QRectF(at, QSizeF(width(), height()));
}

void ProjectMascot::updateTicking()
{
    m_onScreen = onScreen();
    // A row out of the window leaves its picture out of the scene: a list of
    // hundreds of boards draws only the few in view.
    setCanvasInScene(m_onScreen);
    const bool run = animating();
    const MascotClock *clock = MascotClock::shared();
    if (run) {
        if (!m_ticker->isActive()) {
            show(Clock::instance().now());
            m_ticker->start(MovingProp::untilFrame(Clock::instance().monotonicMs(), napping() ? napIntervalMs : propsIntervalMs));
        }
    } else {
        m_ticker->stop();
        // A covered or inactive board holds the pose of the moment the clock paused.
        if (clock->isPaused(CoverLayer::depthOf(this)))
            show(MovingProp::pausedDate(clock->frozenAt(), m_date));
    }
    if (run == m_ticking)
        return;
    m_ticking = run;
    Q_EMIT animatingChanged();
}

void ProjectMascot::show(const QDateTime &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT frameTimeChanged();
    repaint();
}

void ProjectMascot::sceneMayHaveChanged()
{
    const bool nap = napping(), on = shown();
    if (nap == m_lastNapping && on == m_lastShown)
        return;
    m_lastNapping = nap;
    m_lastShown = on;
    Q_EMIT sceneChanged();
    repaint();
}

} // namespace dunmar
