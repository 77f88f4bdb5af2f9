#pragma once

#include "kit/Motion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// Curves a view names by their parameters: springs as response and damping
// fraction, ease-outs by length.
class Curves : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE dunmar::Motion spring(double response, double dampingFraction) const;
    Q_INVOKABLE dunmar::Motion easeOut(double seconds) const { return Motion::easeOut(seconds); }
    Q_INVOKABLE dunmar::Motion easeInOut(double seconds) const;
};

} // namespace dunmar
