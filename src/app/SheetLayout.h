#pragma once

#include "kit/Motion.h"
#include "kit/AppTypes.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the app-level sheet host decides: the view and record a sheet shows,
// the card's height by sheet and phase, the corner its close button keeps,
// the drag that dismisses it and the curve of a sheet change.
class SheetLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double maxWidth READ maxWidth CONSTANT)
    Q_PROPERTY(double minimumDrag READ minimumDrag CONSTANT)
    Q_PROPERTY(double closeSize READ closeSize CONSTANT)
    Q_PROPERTY(double closeTop READ closeTop CONSTANT)
    Q_PROPERTY(double closeRight READ closeRight CONSTANT)
    Q_PROPERTY(double cornerReserve READ cornerReserve CONSTANT)
public:
    // The voice flow's phase and kind as the host sizes the recording sheet.
    enum class VoicePhase { Idle, Recording, Processing, Result, Failed };
    Q_ENUM(VoicePhase)
    enum class VoiceKind { Note, Meeting, Call };
    Q_ENUM(VoiceKind)

    explicit SheetLayout(QObject *parent = nullptr) : QObject(parent) {}

    static constexpr double closeDistance = 120;
    static constexpr double closePredicted = 260;
    static constexpr double maxCardWidth = 680;
    static constexpr double dragThreshold = 12;
    double maxWidth() const { return maxCardWidth; }
    double minimumDrag() const { return dragThreshold; }

    // The close button in the card's top-right corner, and the width it keeps
    // there: a view's top-row actions end that far from the card's right edge.
    static constexpr double closeButtonSize = 32;
    static constexpr double closeButtonTop = 16;
    static constexpr double closeButtonRight = 18;
    static constexpr double closeButtonGap = 10;
    double closeSize() const { return closeButtonSize; }
    double closeTop() const { return closeButtonTop; }
    double closeRight() const { return closeButtonRight; }
    double cornerReserve() const { return closeButtonRight + closeButtonSize + closeButtonGap; }

    // The registry's name of the sheet's view; empty without a sheet.
    static QString viewNameFor(AppSheet::Kind sheet);
    // The properties the sheet's view is made with: the reminder's id for its editor.
    static QVariantMap viewPropertiesFor(const AppSheet &sheet);

    // Height the sheet asks for (points); 0 without a sheet.
    static double targetHeight(AppSheet::Kind sheet, bool calendarOpen, VoicePhase phase, VoiceKind kind);
    // The geometry's height plus the bottom inset, less 50 points.
    static double availableHeight(double geometryHeight, double bottomInset)
    {
        return geometryHeight + bottomInset - 50;
    }
    static double cardHeight(double available, double target, double bottomInset)
    {
        return std::min(available, target) + bottomInset;
    }
    // The card's drag for a vertical translation (down is positive).
    static double dragFor(double translation) { return translation > 0 ? translation : translation / 6; }
    // Where a flick would come to rest: the deceleration of a scroll view.
    static double predictedEnd(double translation, double velocity) { return translation + velocity * 0.5; }
    static bool releaseCloses(double translation, double predicted)
    {
        return translation > closeDistance || predicted > closePredicted;
    }
    static Motion changeMotion(bool reduceMotion, AppSheet::Kind next, AppSheet::Kind shown);

    Q_INVOKABLE QString viewName(int sheet) const { return viewNameFor(AppSheet::Kind(sheet)); }
    Q_INVOKABLE QVariantMap viewProperties(const dunmar::AppSheet &sheet) const { return viewPropertiesFor(sheet); }
    Q_INVOKABLE double target(int sheet, bool calendarOpen, int phase, int kind) const
    {
        return targetHeight(AppSheet::Kind(sheet), calendarOpen, VoicePhase(phase), VoiceKind(kind));
    }
    Q_INVOKABLE double card(double geometryHeight, double bottomInset, double target) const
    {
        return cardHeight(availableHeight(geometryHeight, bottomInset), target, bottomInset);
    }
    Q_INVOKABLE double drag(double translation) const { return dragFor(translation); }
    Q_INVOKABLE bool closes(double translation, double velocity) const
    {
        return releaseCloses(translation, predictedEnd(translation, velocity));
    }
    Q_INVOKABLE dunmar::Motion motion(bool reduceMotion, int next, int shown) const
    {
        return changeMotion(reduceMotion, AppSheet::Kind(next), AppSheet::Kind(shown));
    }
};

} // namespace dunmar
