#include "mascot/Mascot.h"

#include "kit/FrameBeat.h"
#include "kit/Theme.h"
#include "kit/ViewEnvironment.h"
#include "mascot/FrameSchedule.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLife.h"
#include "mascot/PetMotion.h"
#include "mascot/PetPainter.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QPainter>
#include <QQuickWindow>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <cmath>

namespace dunmar {

namespace {
constexpr qint64 reactionMs = 1800;
constexpr MascotMood reactions[4] = {MascotMood::Wink, MascotMood::Love, MascotMood::Surprised, MascotMood::Proud};

// Never negative: a mood may change while the clock holds an earlier frame.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return std::max(0.0, double(from.msecsTo(to)) / 1000.0);
}
} // namespace

MascotCanvas::MascotCanvas(Mascot *mascot) : QQuickPaintedItem(mascot), m_mascot(mascot)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void MascotCanvas::paint(QPainter *painter)
{
    painter->translate(m_mascot->overflow(), m_mascot->overflow());
    m_mascot->paintFigure(*painter);
}

Mascot::Mascot(QQuickItem *parent)
    : QQuickItem(parent), m_reactionClear(new Timer(this)), m_ticker(new Timer(this)), m_canvas(new MascotCanvas(this))
{
    setFlag(ItemHasContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    m_petSince = m_strictSince = Clock::instance().now();
    m_pick = [] { return int(QRandomGenerator::global()->bounded(4)); };

    m_reactionClear->setSingleShot(true);
    m_reactionClear->setInterval(reactionMs);
    connect(m_reactionClear, &Timer::timeout, this, [this] {
        m_reaction.reset();
        restyle();
    });
    m_ticker->setSingleShot(true);
    connect(m_ticker, &Timer::timeout, this, [this] {
        noteShownMood();
        repaint();
        scheduleFrame();
    });

    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey) || key == QLatin1String(mascot::customPetKey))
            restyle();
    });
    connect(MascotClock::shared(), &MascotClock::changed, this, [this] {
        updateTicking();
        repaint();
    });
    connect(MascotLife::shared(), &MascotLife::nightChanged, this, &Mascot::restyle);
    connect(ViewEnvironment::shared(), &ViewEnvironment::reduceMotionChanged, this, [this] {
        updateTicking();
        repaint();
    });
    setSize(m_size);
    placeCanvas();
    updateTicking();
}

Mascot::~Mascot() = default;

void Mascot::setMood(const QString &mood)
{
    setMood(moodFromRaw(mood).value_or(MascotMood::Idle));
}

void Mascot::setMood(MascotMood mood)
{
    if (mood == m_mood)
        return;
    m_mood = mood;
    Q_EMIT moodChanged();
    restyle();
}

void Mascot::setSize(qreal size)
{
    const bool changed = !qFuzzyCompare(size, m_size);
    m_size = std::max<qreal>(0, size);
    setImplicitWidth(m_size);
    setImplicitHeight(m_size * (effectiveStyle() == MascotStyle::None ? 0.62 : 0.8));
    if (changed) {
        Q_EMIT sizeChanged();
        placeCanvas();
    }
}

void Mascot::setStill(bool still)
{
    if (still == m_still)
        return;
    m_still = still;
    Q_EMIT stillChanged();
    updateTicking();
    repaint();
}

void Mascot::setStyle(const QString &style)
{
    const auto parsed = styleFromRaw(style);
    if (parsed == m_style)
        return;
    m_style = parsed;
    Q_EMIT styleChanged();
    restyle();
}

void Mascot::setConfig(const QString &json)
{
    if (json == m_configText)
        return;
    m_configText = json;
    m_config = json.isEmpty() ? std::nullopt : std::optional<PetConfig>(PetConfig::decode(json));
    Q_EMIT configChanged();
    restyle();
}

void Mascot::setInteractive(bool on)
{
    if (on == m_interactive)
        return;
    m_interactive = on;
    setAcceptedMouseButtons(on ? Qt::LeftButton : Qt::NoButton);
    Q_EMIT interactiveChanged();
}

void Mascot::setNightNap(bool on)
{
    if (on == m_nightNap)
        return;
    m_nightNap = on;
    Q_EMIT nightNapChanged();
    restyle();
}

void Mascot::setGaze(QPointF gaze)
{
    if (gaze == m_gaze)
        return;
    m_gaze = gaze;
    Q_EMIT gazeChanged();
    repaint();
}

void Mascot::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
    updateTicking();
    repaint();
}

void Mascot::setDecorOnly(bool on)
{
    if (on == m_decorOnly)
        return;
    m_decorOnly = on;
    Q_EMIT decorOnlyChanged();
    updateTicking();
    repaint();
}

MascotStyle Mascot::effectiveStyle() const
{
    if (m_config)
        return MascotStyle::Custom;
    if (m_style)
        return *m_style;
    return mascot::storedStyle();
}

PetConfig Mascot::pet() const
{
    if (m_config)
        return *m_config;
    return PetConfig::forStyle(effectiveStyle(), mascot::storedCustomPet());
}

bool Mascot::napping() const
{
    return m_nightNap && !m_reaction && m_mood == MascotMood::Idle && !m_style && !m_config
           && MascotLife::shared()->isNight();
}

MascotMood Mascot::shownMood() const
{
    if (napping())
        return MascotMood::Sleepy;
    return m_reaction.value_or(m_mood);
}

int Mascot::coverDepth() const
{
    return CoverLayer::depthOf(this);
}

bool Mascot::animating() const
{
    if (!isVisible() || !window())
        return false;
    if (MascotClock::shared()->isPaused(coverDepth()))
        return false;
    // With the desktop's animations off every figure holds its pose.
    if (ViewEnvironment::shared()->reduceMotion())
        return false;
    // The business figure moves even when still; the pet does not.
    return effectiveStyle() == MascotStyle::None || !(m_still || m_reduceMotion || m_decorOnly);
}

void Mascot::updateTicking()
{
    const bool run = animating();
    if (run)
        scheduleFrame(); // what moves may have changed
    else
        m_ticker->stop();
    if (run == m_ticking)
        return;
    m_ticking = run;
    Q_EMIT animatingChanged();
}

void Mascot::scheduleFrame()
{
    // The business figure's bars never rest.
    const double seconds = effectiveStyle() == MascotStyle::None
                               ? motion::fullRate
                               : motion::nextPetFrame(petFrame(Clock::instance().now()));
    if (std::isinf(seconds)) {
        m_ticker->stop();
        return;
    }
    // On the views' shared beat, so that figures moving at once share their frames.
    m_ticker->start(beat::untilBeat(Clock::instance().monotonicMs(), qint64(std::ceil(seconds * 1000))));
}

void Mascot::restyle()
{
    setSize(m_size); // the height follows the figure
    noteShownMood();
    updateTicking();
    Q_EMIT lookChanged();
    repaint();
}

void Mascot::noteShownMood()
{
    const QDateTime now = Clock::instance().now();
    const MascotMood shown = shownMood();
    if (shown != m_petMood) {
        m_petMood = shown;
        m_petSince = now;
    }
    if (m_mood != m_strictMood) {
        m_strictPrevious = m_strictMood;
        m_strictMood = m_mood;
        m_strictSince = now;
    }
}

void Mascot::tapped()
{
    const MascotStyle s = effectiveStyle();
    if (!m_interactive || s == MascotStyle::None)
        return;
    react(s == MascotStyle::Capsule ? MascotMood::Happy : reactions[std::clamp(m_pick(), 0, 3)]);
}

void Mascot::react(MascotMood reaction)
{
    m_reaction = reaction;
    m_reactionClear->start(); // a new tap restarts the wait
    Q_EMIT reacted(rawName(reaction));
    restyle();
}

void Mascot::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactive || effectiveStyle() == MascotStyle::None) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    event->accept();
}

void Mascot::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_interactive || effectiveStyle() == MascotStyle::None) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (contains(event->position()))
        tapped();
}

void Mascot::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        updateTicking();
}

void Mascot::paintFigure(QPainter &p)
{
    noteShownMood();
    const MascotClock *clock = MascotClock::shared();
    const QDateTime date = clock->displayDate(coverDepth());
    const MascotStyle style = effectiveStyle();
    const double figureHeight = m_size * (style == MascotStyle::None ? 0.62 : 0.8);
    p.save();
    p.translate((width() - m_size) / 2, (height() - figureHeight) / 2);
    if (style == MascotStyle::None) {
        StrictFrame f;
        f.mood = m_mood;
        f.size = m_size;
        // Held still, the bars keep their first pose and a mood change lands at once.
        const bool hold = ViewEnvironment::shared()->reduceMotion();
        f.t = hold ? 1.0 : motion::secondsSinceReference(date);
        f.e = hold ? StrictFrame().e : secondsBetween(m_strictSince, date);
        f.previousMood = m_strictPrevious;
        paintStrict(p, f);
    } else {
        paintPet(p, petFrame(date));
    }
    p.restore();
}

PetFrame Mascot::petFrame(const QDateTime &date) const
{
    PetFrame f;
    f.config = pet();
    f.mood = shownMood();
    f.size = m_size;
    f.still = m_still;
    f.decorOnly = m_decorOnly;
    f.t = m_still || m_reduceMotion || ViewEnvironment::shared()->reduceMotion() ? 1.0
                                                                                : motion::secondsSinceReference(date);
    f.e = secondsBetween(m_petSince, date);
    f.gaze = m_gaze;
    f.record = plainLook() ? QColor(217, 112, 95) : QColor(217, 122, 108);
    return f;
}

void Mascot::repaint()
{
    // A canvas on whole device pixels is copied unfiltered, the renderer's
    // fastest copy; one moved between pixels or scaled keeps its smoothing.
    bool whole = false;
    if (QQuickWindow *w = window()) {
        const QTransform t = m_canvas->itemTransform(nullptr, nullptr);
        const double dpr = w->effectiveDevicePixelRatio();
        auto integral = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
        whole = t.type() <= QTransform::TxTranslate && integral(t.dx() * dpr) && integral(t.dy() * dpr);
    }
    m_canvas->setSmooth(!whole);
    m_canvas->update();
}

void Mascot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    placeCanvas();
}

void Mascot::placeCanvas()
{
    const qreal m = overflow();
    m_canvas->setPosition(QPointF(-m, -m));
    m_canvas->setSize(QSizeF(width() + 2 * m, height() + 2 * m));
    repaint();
}

QImage Mascot::snapshot(qreal dpr)
{
    const qreal m = overflow();
    QImage img(QSize(int(std::ceil((width() + 2 * m) * dpr)), int(std::ceil((height() + 2 * m) * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(m, m);
    paintFigure(p);
    return img;
}

} // namespace dunmar
