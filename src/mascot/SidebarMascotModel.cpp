#include "mascot/SidebarMascotModel.h"

#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"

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

SidebarMascotModel::SidebarMascotModel(QObject *parent) : LifeFigureModel(parent)
{
    followShared();
}

QList<void (MascotLife::*)()> SidebarMascotModel::lifeSignals() const
{
    return {&MascotLife::awayChanged, &MascotLife::lineChanged, &MascotLife::choicesChanged, &MascotLife::dozingChanged, &MascotLife::moodChanged, &MascotLife::sceneChanged};
}

void SidebarMascotModel::writeCenter(const QPointF &center)
{
    life()->setSidebarCenter(center);
}

void SidebarMascotModel::setVoiceBusy(bool busy)
{
    if (m_voiceBusy == busy)
        return;
    m_voiceBusy = busy;
    update();
}

SidebarMascotModel::Inputs SidebarMascotModel::inputs() const
{
    Inputs in;
    in.voiceBusy = m_voiceBusy;
    if (stage()) {
        in.stageTalking = stage()->talking();
        in.stageSpeaker = stage()->speaker();
        in.stageLine = stage()->line();
    }
    if (!life())
        return in;
    in.shown = life()->isShown();
    in.away = life()->isAway();
    if (life()->awayReason())
        in.awayReason = life()->awayReasonText();
    in.awayUntil = life()->awayUntil();
    in.line = life()->line();
    in.dozing = life()->dozing();
    in.night = life()->isNight();
    in.flirting = life()->flirting();
    in.mood = life()->mood();
    in.stepping = life()->stepping();
    in.leavingTogether = life()->leavingTogether();
    in.walking = life()->walk().has_value();
    in.cups = life()->cups();
    in.partner = life()->partner();
    in.nightcap = life()->nightcap();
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
    return life() && lineShown() ? life()->choiceList() : QVariantList();
}

void SidebarMascotModel::appeared()
{
    if (life())
        life()->start();
}

void SidebarMascotModel::poke()
{
    if (life())
        life()->poke();
}

void SidebarMascotModel::choose(const QString &id)
{
    if (life())
        life()->choose(id);
}

} // namespace dunmar
