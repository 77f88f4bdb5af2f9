#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The colours of the mascot's bubble, away plate and messages bubble: the
// strict (blue) set in the plain look, the mascot (violet) set otherwise.
class LifePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor bubbleFill READ bubbleFill NOTIFY changed)
    Q_PROPERTY(QColor bubbleBorder READ bubbleBorder NOTIFY changed)
    Q_PROPERTY(QColor mainText READ mainText NOTIFY changed)
    Q_PROPERTY(QColor softText READ softText NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor badgeBottom READ badgeBottom NOTIFY changed)
    Q_PROPERTY(QColor plateStart READ plateStart NOTIFY changed)
    Q_PROPERTY(QColor primaryButtonText READ primaryButtonText NOTIFY changed)
    Q_PROPERTY(QColor otherButtonText READ otherButtonText NOTIFY changed)
    Q_PROPERTY(QColor otherButtonFill READ otherButtonFill NOTIFY changed)
public:
    struct Colours {
        QColor bubbleFill, bubbleBorder, mainText, softText, accent, badgeBottom, plateStart,
            primaryButtonText, otherButtonText, otherButtonFill;
    };
    static Colours colours(bool strict);

    explicit LifePalette(QObject *parent = nullptr);

    QColor bubbleFill() const { return now().bubbleFill; }
    QColor bubbleBorder() const { return now().bubbleBorder; }
    QColor mainText() const { return now().mainText; }
    QColor softText() const { return now().softText; }
    QColor accent() const { return now().accent; }
    QColor badgeBottom() const { return now().badgeBottom; }
    QColor plateStart() const { return now().plateStart; }
    QColor primaryButtonText() const { return now().primaryButtonText; }
    QColor otherButtonText() const { return now().otherButtonText; }
    QColor otherButtonFill() const { return now().otherButtonFill; }

Q_SIGNALS:
    void changed();

private:
    static Colours now();
};

} // namespace dunmar
