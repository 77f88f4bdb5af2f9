#include "mascot/LifeFigureModel.h"

#include <QQuickWindow>

namespace dunmar {

LifeFigureModel::LifeFigureModel(QObject *parent) : QObject(parent) {}

void LifeFigureModel::followShared()
{
    m_life = MascotLife::shared();
    m_stage = MascotStage::shared();
    follow();
}

void LifeFigureModel::setLife(MascotLife *life)
{
    if (m_life == life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void LifeFigureModel::setStage(MascotStage *stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    follow();
    Q_EMIT lifeChanged();
}

void LifeFigureModel::follow()
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (m_life) {
        for (auto signal : lifeSignals())
            m_links << connect(m_life, signal, this, [this] { update(); });
        m_links << connect(m_life, &MascotLife::nightChanged, this, [this] { update(); });
    }
    if (m_stage)
        m_links << connect(m_stage, &MascotStage::talkChanged, this, [this] { update(); });
    update();
}

void LifeFigureModel::setFigure(QQuickItem *figure)
{
    if (m_figure == figure)
        return;
    m_figure = figure;
    watchFigure();
    reportCenter();
    Q_EMIT lifeChanged();
}

// The midpoint moves with the figure and with every item it sits in (a
// scrolled list's content among them), so the whole chain is watched.
void LifeFigureModel::watchFigure()
{
    for (const auto &link : std::as_const(m_figureLinks))
        disconnect(link);
    m_figureLinks.clear();
    if (!m_figure)
        return;
    for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged})
        m_figureLinks << connect(m_figure, signal, this, &LifeFigureModel::reportCenter);
    m_figureLinks << connect(m_figure, &QQuickItem::windowChanged, this, &LifeFigureModel::reportCenter);
    for (QQuickItem *item = m_figure; item; item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged})
            m_figureLinks << connect(item, signal, this, &LifeFigureModel::reportCenter);
        m_figureLinks << connect(item, &QQuickItem::parentChanged, this, [this] {
            watchFigure();
            reportCenter();
        });
    }
}

void LifeFigureModel::reportCenter()
{
    if (m_life && m_figure)
        writeCenter(m_figure->mapToGlobal(QPointF(m_figure->width() / 2, m_figure->height() / 2)));
}

} // namespace dunmar
