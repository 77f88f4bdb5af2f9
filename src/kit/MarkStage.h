#pragma once

#include "kit/Motion.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The springs with which the voice command sheet opens and closes.
const Motion &markSpringSlow();
const Motion &markSpringQuick();

// The shared stage of the live voice mark: the command capture writes the
// input level here and the marks of the command sheet read it.
class MarkStage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool lifted MEMBER m_lifted NOTIFY liftedChanged)
    Q_PROPERTY(bool listening MEMBER m_listening NOTIFY listeningChanged)
    Q_PROPERTY(bool pressed MEMBER m_pressed NOTIFY pressedChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QRectF dock MEMBER m_dock CONSTANT)
    Q_PROPERTY(bool landed MEMBER m_landed CONSTANT)
    Q_PROPERTY(dunmar::Motion springSlow READ springSlow CONSTANT)
    Q_PROPERTY(dunmar::Motion springQuick READ springQuick CONSTANT)
public:
    static MarkStage *shared();
    static MarkStage *create(QQmlEngine *, QJSEngine *);

    double level() const { return m_level; }
    void setLevel(double v);
    Motion springSlow() const { return markSpringSlow(); }
    Motion springQuick() const { return markSpringQuick(); }

Q_SIGNALS:
    void liftedChanged();
    void listeningChanged();
    void pressedChanged();
    void levelChanged();

private:
    explicit MarkStage(QObject *parent = nullptr) : QObject(parent) {}
    bool m_lifted = false;
    bool m_listening = false;
    bool m_pressed = false;
    double m_level = 0;
    QRectF m_dock;
    bool m_landed = false;
};

} // namespace dunmar
