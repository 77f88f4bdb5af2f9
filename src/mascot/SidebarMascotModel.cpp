#include "mascot/SidebarMascotModel.h"

#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QQuickWindow>

namespace dunmar {

SidebarMascotModel::Corner SidebarMascotModel::corner(const Inputs &in, const QDateTime &now)
{
    Corner c;
    if (in.away) {
        c.away = true;
        c.plateReason = in.awayReason.value_or(QStringLiteral("coffee"));
        c.plateUntil = in.awayUntil.value_or(now);
        return c;
    }
    // Its own line wins; otherwise its part of the desk mascots' talk.
    if (in.line)
        c.shownLine = in.line;
    else if (in.stageTalking && in.stageSpeaker == 0 && in.stageLine)
        c.shownLine = in.stageLine;
    if (!in.shown)
        c.shownLine.reset();
    c.sleepyNow = in.shown && (in.dozing || in.night) && !c.shownLine;

    if (in.flirting)
        c.mood = MascotMood::Love;
    else if (c.sleepyNow)
        c.mood = MascotMood::Sleepy;
    else if (in.mood)
        c.mood = *in.mood;
    else if (in.voiceBusy)
        c.mood = MascotMood::Listening;

    c.figureOut = in.stepping || in.leavingTogether;
    c.walkerHasIt = in.walking;
    c.figureHidden = c.figureOut || c.walkerHasIt;
    // With mascots hidden the corner draws no props.
    c.nightcap = in.shown && in.nightcap;
    c.cups = in.shown && in.cups > 0 && !in.walking;
    c.secondCup = c.cups && in.cups >= 2;
    c.visitor = in.shown && in.partner;
    c.visitorCup = c.visitor && in.cups == 1;
    return c;
}

SidebarMascotModel::SidebarMascotModel(QObject *parent) : QObject(parent)
{
    // Night comes and an away period ends without a word from the life.
    auto *beat = new Timer(this);
    beat->setInterval(MascotLife::tickMs);
    connect(beat, &Timer::timeout, this, &SidebarMascotModel::update);
    beat->start();
    setLife(MascotLife::shared());
    setStage(MascotStage::shared());
}

void SidebarMascotModel::setLife(MascotLife *life)
{
    if (m_life == life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void SidebarMascotModel::setStage(MascotStage *stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    follow();
    Q_EMIT lifeChanged();
}

void SidebarMascotModel::setVoiceBusy(bool busy)
{
    if (m_voiceBusy == busy)
        return;
    m_voiceBusy = busy;
    update();
}

void SidebarMascotModel::follow()
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (m_life) {
        for (auto signal : {&MascotLife::awayChanged, &MascotLife::lineChanged, &MascotLife::choicesChanged,
                            &MascotLife::dozingChanged, &MascotLife::moodChanged, &MascotLife::sceneChanged,
                            &MascotLife::forcedNightChanged})
            m_links << connect(m_life, signal, this, &SidebarMascotModel::update);
    }
    if (m_stage)
        m_links << connect(m_stage, &MascotStage::talkChanged, this, &SidebarMascotModel::update);
    update();
}

SidebarMascotModel::Inputs SidebarMascotModel::inputs() const
{
    Inputs in;
    in.voiceBusy = m_voiceBusy;
    if (m_stage) {
        in.stageTalking = m_stage->talking();
        in.stageSpeaker = m_stage->speaker();
        in.stageLine = m_stage->line();
    }
    if (!m_life)
        return in;
    in.shown = m_life->isShown();
    in.away = m_life->isAway();
    if (m_life->awayReason())
        in.awayReason = m_life->awayReasonText();
    in.awayUntil = m_life->awayUntil();
    in.line = m_life->line();
    in.dozing = m_life->dozing();
    in.night = m_life->isNight();
    in.flirting = m_life->flirting();
    in.mood = m_life->mood();
    in.stepping = m_life->stepping();
    in.leavingTogether = m_life->leavingTogether();
    in.walking = m_life->walk().has_value();
    in.cups = m_life->cups();
    in.partner = m_life->partner();
    in.nightcap = m_life->nightcap();
    return in;
}

void SidebarMascotModel::update()
{
    reportCenter();
    m_corner = corner(inputs(), Clock::instance().now());
    if (m_corner.shownLine)
        m_bubbleText = *m_corner.shownLine;
    Q_EMIT changed();
}

QVariantList SidebarMascotModel::choices() const
{
    return m_life && lineShown() ? m_life->choiceList() : QVariantList();
}

void SidebarMascotModel::appeared()
{
    if (m_life)
        m_life->start();
}

void SidebarMascotModel::poke()
{
    if (m_life)
        m_life->poke();
}

void SidebarMascotModel::choose(const QString &id)
{
    if (m_life)
        m_life->choose(id);
}

void SidebarMascotModel::setFigure(QQuickItem *figure)
{
    if (m_figure == figure)
        return;
    for (const auto &link : std::as_const(m_figureLinks))
        disconnect(link);
    m_figureLinks.clear();
    m_figure = figure;
    if (m_figure) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            m_figureLinks << connect(m_figure, signal, this, &SidebarMascotModel::reportCenter);
        m_figureLinks << connect(m_figure, &QQuickItem::windowChanged, this, &SidebarMascotModel::reportCenter);
    }
    reportCenter();
    Q_EMIT lifeChanged();
}

void SidebarMascotModel::reportCenter()
{
    if (m_life && m_figure)
        m_life->setSidebarCenter(m_figure->mapToGlobal(QPointF(m_figure->width() / 2, m_figure->height() / 2)));
}

} // namespace dunmar
