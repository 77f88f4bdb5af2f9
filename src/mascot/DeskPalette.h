#pragma once

#include "mascot/DeskMascotRules.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The desk mascots' colours for QML: the usual set, or the strict one when
// the run started with mascots off.
//   DeskPalette { id: colours }
class DeskPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor bubbleFill READ bubbleFill CONSTANT)
    Q_PROPERTY(QColor bubbleBorder READ bubbleBorder CONSTANT)
    Q_PROPERTY(QColor angryGlow READ angryGlow CONSTANT)
    Q_PROPERTY(QColor speechText READ speechText CONSTANT)
    Q_PROPERTY(QColor angryText READ angryText CONSTANT)
    Q_PROPERTY(QColor title READ title CONSTANT)
    Q_PROPERTY(QColor subtitle READ subtitle CONSTANT)
public:
    explicit DeskPalette(QObject *parent = nullptr) : QObject(parent), m_c(desk::colours(desk::strictPalette())) {}

    QColor bubbleFill() const { return m_c.bubbleFill; }
    QColor bubbleBorder() const { return m_c.bubbleBorder; }
    QColor angryGlow() const { return m_c.angryGlow; }
    QColor speechText() const { return m_c.speechText; }
    QColor angryText() const { return m_c.angryText; }
    QColor title() const { return m_c.title; }
    QColor subtitle() const { return m_c.subtitle; }

private:
    desk::Colours m_c;
};

} // namespace dunmar
