#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// What the record controls draw, worked out from the drag, the level and the
// clock (chatrecord:: rules), for the views.
class ChatRecordShapes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ChatRecordShapes *create(QQmlEngine *, QJSEngine *) { return new ChatRecordShapes; }

    Q_INVOKABLE QString timerText(double seconds) const;
    // {progress, width, height, opacity, x, y (centre from the button's centre),
    //  glyph, name}
    Q_INVOKABLE QVariantMap lock(double dragX, double dragY, bool locked, bool paused) const;
    Q_INVOKABLE double chevron(double seconds, bool reduceMotion) const;
    // {shift, opacity}
    Q_INVOKABLE QVariantMap hint(double dragX) const;
    Q_INVOKABLE double pull(double dragY, bool locked) const;
    Q_INVOKABLE double glyphScale(double pull) const;
    // {scale, shift, opacity}
    Q_INVOKABLE QVariantMap entry(double progress) const;
    Q_INVOKABLE QString blobPath(int blob, double width, double height, double seconds, double level,
                                 bool reduceMotion) const;
    Q_INVOKABLE double blobOpacity(int blob, double level) const;
    Q_INVOKABLE QString capsulePath(double width, double height) const;
    // {ring, ringScale, ringOpacity, dotOpacity}
    Q_INVOKABLE QVariantMap dot(double seconds, bool live, bool reduceMotion) const;
    Q_INVOKABLE QString modeSymbol(const QString &mode) const;
    Q_INVOKABLE QString buttonName(const QString &mode, bool locked) const;
    // The tooltip arrow's corners: left, right, tip.
    Q_INVOKABLE QVariantList tooltipArrow(double width, double height, double inset) const;
    Q_INVOKABLE double hintBottomMargin(bool replying) const;
};

} // namespace dunmar
