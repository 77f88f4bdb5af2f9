#pragma once

#include "mascot/LifeFigureModel.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The mascot of the messages pane: present unless the mascot is away for
// coffee or leaves with its colleague, its part of the desk mascots' talk,
// the bubble "Ура, кофе! Пошли" at the hand-over, and where it stands, for
// the coffee walker to aim at.
//   MessagesMascotModel {}
class MessagesMascotModel : public LifeFigureModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool absent READ absent NOTIFY changed)
    Q_PROPERTY(bool awayForCoffee READ awayForCoffee NOTIFY changed)
    Q_PROPERTY(bool bubbleShown READ bubbleShown NOTIFY changed)
    Q_PROPERTY(QString bubbleText READ bubbleText CONSTANT)
    Q_PROPERTY(QString stageLine READ stageLine NOTIFY changed)
public:
    // The desk mascots' number of the messages pane's mascot.
    static constexpr int speakerIndex = 2;

    struct Inputs {
        bool away = false;
        bool coffee = false;       // the away reason is coffee
        bool handoff = false;
        bool leavingTogether = false;
        bool walking = false;      // the walk is set
        bool stageTalking = false;
        int stageSpeaker = 0;
        QString stageLine;
    };
    struct Pane {
        bool awayForCoffee = false;
        bool leavingNow = false;
        bool absent = false;
        bool bubble = false;
        QString stageLine;         // empty: none
    };
    static Pane pane(const Inputs &in);

    explicit MessagesMascotModel(QObject *parent = nullptr);


    Inputs inputs() const;
    bool absent() const { return m_pane.absent; }
    bool awayForCoffee() const { return m_pane.awayForCoffee; }
    bool bubbleShown() const { return m_pane.bubble; }
    QString bubbleText() const;
    QString stageLine() const { return m_pane.stageLine; }

private:
    QList<void (MascotLife::*)()> lifeSignals() const override;
    void update() override;
    void writeCenter(const QPointF &center) override;

    Pane m_pane;
};

} // namespace dunmar
