#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The colours of the reminders screens in the look with mascots and in the
// mascot-free look, chosen once per run: the kit's where they are the same,
// the few of these screens' own beside them.
class RemindersLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define DUNMAR_LOOK(name) Q_PROPERTY(QColor name READ name CONSTANT)
    DUNMAR_LOOK(card)
    DUNMAR_LOOK(accent)
    DUNMAR_LOOK(strongAccent)
    DUNMAR_LOOK(softAccent)
    DUNMAR_LOOK(primaryText)
    DUNMAR_LOOK(mutedText)
    DUNMAR_LOOK(dim)
    DUNMAR_LOOK(chipGround)
    DUNMAR_LOOK(readyBorder)
    DUNMAR_LOOK(idleBorder)
    DUNMAR_LOOK(warning)
    DUNMAR_LOOK(overdue)
    DUNMAR_LOOK(micIdle)
    DUNMAR_LOOK(micListening)
    DUNMAR_LOOK(onStrongAccent)
    DUNMAR_LOOK(notes)
    DUNMAR_LOOK(ring)
    DUNMAR_LOOK(divider)
    DUNMAR_LOOK(field)
    DUNMAR_LOOK(disc)
    DUNMAR_LOOK(editorNotes)
    DUNMAR_LOOK(todayRing)
#undef DUNMAR_LOOK
    Q_PROPERTY(bool plain READ plain CONSTANT)
public:
    explicit RemindersLook(bool plain, QObject *parent = nullptr) : QObject(parent), m_plain(plain) {}
    static RemindersLook *create(QQmlEngine *, QJSEngine *);

    bool plain() const { return m_plain; }
    QColor card() const { return kit(KitColor::ControlSurface); }
    QColor accent() const { return kit(KitColor::BrandEnd); }
    QColor strongAccent() const { return kit(KitColor::Accent); }
    QColor softAccent() const { return kit(KitColor::AccentText); }
    QColor primaryText() const { return kit(KitColor::Knob); }
    QColor mutedText() const { return kit(KitColor::DimText); }
    QColor dim() const { return kit(KitColor::MutedText); }
    QColor chipGround() const { return pick({18, 19, 27}, {11, 16, 27}); }
    QColor readyBorder() const { return pick({93, 82, 148}, {48, 80, 143}); }
    QColor idleBorder() const { return kit(KitColor::Line); }
    QColor warning() const { return kit(KitColor::WarningText); }
    QColor overdue() const { return kit(KitColor::OverdueText); }
    QColor micIdle() const { return kit(KitColor::SelectedFill); }
    QColor micListening() const { return pick({217, 122, 108}, {217, 112, 95}); }
    QColor onStrongAccent() const { return pick({22, 24, 38}, {255, 255, 255}); }
    QColor notes() const { return kit(KitColor::SecondaryText); }
    QColor ring() const { return pick({89, 93, 108}, {76, 85, 105}); }
    QColor divider() const { return pick({233, 233, 237}, {220, 230, 251}); }
    QColor field() const { return chipGround(); }
    QColor disc() const { return kit(KitColor::Line); }
    QColor editorNotes() const { return pick({207, 211, 229}, {205, 213, 227}); }
    QColor todayRing() const { return readyBorder(); }

private:
    struct Rgb {
        int r, g, b;
    };
    QColor kit(KitColor name) const { return kitColor(name, m_plain); }
    QColor pick(Rgb withMascots, Rgb plain) const
    {
        const Rgb c = m_plain ? plain : withMascots;
        return QColor(c.r, c.g, c.b);
    }
    bool m_plain;
};

} // namespace dunmar
