#pragma once

#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What a view of the mascot's day follows: the shared life and stage (or the
// ones a host or a test hands in, night and the end of a break included), and
// the figure whose global midpoint it reports to the life.
class LifeFigureModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(MascotLife *life READ life WRITE setLife NOTIFY lifeChanged)
    Q_PROPERTY(MascotStage *stage READ stage WRITE setStage NOTIFY lifeChanged)
    // The figure whose global midpoint the coffee walker goes by.
    Q_PROPERTY(QQuickItem *figure READ figure WRITE setFigure NOTIFY lifeChanged)
public:
    MascotLife *life() const { return m_life; }
    void setLife(MascotLife *life);
    MascotStage *stage() const { return m_stage; }
    void setStage(MascotStage *stage);
    QQuickItem *figure() const { return m_figure; }
    void setFigure(QQuickItem *figure);
    // Writes the figure's global midpoint to the life.
    void reportCenter();

Q_SIGNALS:
    void lifeChanged();
    void changed();

protected:
    explicit LifeFigureModel(QObject *parent = nullptr);
    // Follows the shared life and stage; called by the view model once made.
    void followShared();
    // The life's signals the view redraws on.
    virtual QList<void (MascotLife::*)()> lifeSignals() const = 0;
    // Reads the life and the stage again.
    virtual void update() = 0;
    // Where the figure stands, for the life.
    virtual void writeCenter(const QPointF &center) = 0;

private:
    void follow();
    void watchFigure();

    QPointer<MascotLife> m_life;
    QPointer<MascotStage> m_stage;
    QPointer<QQuickItem> m_figure;
    QList<QMetaObject::Connection> m_links;
    QList<QMetaObject::Connection> m_figureLinks;
};

} // namespace dunmar
