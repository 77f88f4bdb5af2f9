#include "mascot/MessagesMascotModel.h"

#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"

#include <QQuickWindow>

#include <QCoreApplication>

namespace dunmar {

MessagesMascotModel::Pane MessagesMascotModel::pane(const Inputs &in)
{
    Pane p;
    p.awayForCoffee = in.away && in.coffee;
    p.leavingNow = in.leavingTogether && in.walking;
    p.absent = p.awayForCoffee || p.leavingNow;
    p.bubble = in.handoff && !p.leavingNow;
    if (!p.absent && in.stageTalking && in.stageSpeaker == speakerIndex)
        p.stageLine = in.stageLine;
    return p;
}

MessagesMascotModel::MessagesMascotModel(QObject *parent) : LifeFigureModel(parent)
{
    followShared();
}

QList<void (MascotLife::*)()> MessagesMascotModel::lifeSignals() const
{
    return {&MascotLife::awayChanged, &MascotLife::sceneChanged};
}

void MessagesMascotModel::writeCenter(const QPointF &center)
{
    life()->setMessagesCenter(center);
}

MessagesMascotModel::Inputs MessagesMascotModel::inputs() const
{
    Inputs in;
    if (stage()) {
        in.stageTalking = stage()->talking();
        in.stageSpeaker = stage()->speaker();
        in.stageLine = stage()->lineText();
    }
    if (life()) {
        in.away = life()->isAway();
        in.coffee = life()->awayReason() == MascotLife::Away::coffee;
        in.handoff = life()->handoff();
        in.leavingTogether = life()->leavingTogether();
        in.walking = life()->walk().has_value();
    }
    return in;
}

void MessagesMascotModel::update()
{
    reportCenter();
    m_pane = pane(inputs());
    Q_EMIT changed();
}

QString MessagesMascotModel::bubbleText() const
{
    return QCoreApplication::translate("Dunmar", "Ура, кофе! Пошли");
}

} // namespace dunmar
