#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The colours of the week report, each with its usual and its plain shade.
enum class ReportColor {
    Page,
    Card,
    Primary,
    Secondary,
    Tertiary,
    Dim,
    Bright,
    Rule,
    Chip,
    Green,
    Accent,
    Lilac,
    Amber,
    Coral,
    Separator, // drawn at 6 % opacity
    Strong,
    OnStrong,
    Raised,
    Badge,
    BadgeInk,
};

QColor reportColor(ReportColor color, bool plain);
// The colour's name as the views use it ("green", "tertiary", …).
QString reportColorName(ReportColor color);

// The report's colours for QML: `tone("green", Theme.plain)`.
class ReportLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ReportLook *create(QQmlEngine *, QJSEngine *) { return new ReportLook; }
    // Unknown names give the tertiary text colour.
    Q_INVOKABLE QColor tone(const QString &name, bool plain) const;
};

} // namespace dunmar
