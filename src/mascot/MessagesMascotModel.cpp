#include "mascot/MessagesMascotModel.h"

#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Timer.h"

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

MessagesMascotModel::MessagesMascotModel(QObject *parent) : QObject(parent)
{
    // An away period ends without a word from the life.
    auto *beat = new Timer(this);
    beat->setInterval(MascotLife::tickMs);
    connect(beat, &Timer::timeout, this, &MessagesMascotModel::update);
    beat->start();
    setLife(MascotLife::shared());
    setStage(MascotStage::shared());
}

void MessagesMascotModel::setLife(MascotLife *life)
{
    if (m_life == life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void MessagesMascotModel::setStage(MascotStage *stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    follow();
    Q_EMIT lifeChanged();
}

void MessagesMascotModel::follow()
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (m_life) {
        m_links << connect(m_life, &MascotLife::awayChanged, this, &MessagesMascotModel::update);
        m_links << connect(m_life, &MascotLife::sceneChanged, this, &MessagesMascotModel::update);
    }
    if (m_stage)
        m_links << connect(m_stage, &MascotStage::talkChanged, this, &MessagesMascotModel::update);
    update();
}

MessagesMascotModel::Inputs MessagesMascotModel::inputs() const
{
    Inputs in;
    if (m_stage) {
        in.stageTalking = m_stage->talking();
        in.stageSpeaker = m_stage->speaker();
        in.stageLine = m_stage->lineText();
    }
    if (m_life) {
        in.away = m_life->isAway();
        in.coffee = m_life->awayReason() == MascotLife::Away::coffee;
        in.handoff = m_life->handoff();
        in.leavingTogether = m_life->leavingTogether();
        in.walking = m_life->walk().has_value();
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

void MessagesMascotModel::setFigure(QQuickItem *figure)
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
            m_figureLinks << connect(m_figure, signal, this, &MessagesMascotModel::reportCenter);
        m_figureLinks << connect(m_figure, &QQuickItem::windowChanged, this, &MessagesMascotModel::reportCenter);
    }
    reportCenter();
    Q_EMIT lifeChanged();
}

void MessagesMascotModel::reportCenter()
{
    if (m_life && m_figure)
        m_life->setMessagesCenter(m_figure->mapToGlobal(QPointF(m_figure->width() / 2, m_figure->height() / 2)));
}

} // namespace dunmar
