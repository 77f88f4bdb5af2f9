#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar::computer {

// The capsule of a suggested task: its text in light accent on an
// accent-well capsule, 12.5 points, padded 11 across and 7 up and down.
struct PillLabel {
    Q_GADGET
    QML_VALUE_TYPE(pillLabel)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(double horizontalPadding MEMBER horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding MEMBER verticalPadding CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    Q_PROPERTY(QColor capsuleColor MEMBER capsuleColor CONSTANT)
public:
    QString text;
    double fontSize = 12.5;
    double horizontalPadding = 11;
    double verticalPadding = 7;
    QColor textColor;
    QColor capsuleColor;
    bool operator==(const PillLabel &) const = default;
};

// The label for a suggested task; `strict` picks the strict look's colours.
PillLabel promptPillLabel(const QString &text, bool strict);

} // namespace dunmar::computer
