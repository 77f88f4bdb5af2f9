#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The fixed colours of the reminders screens in the look with mascots and in
// the mascot-free look, chosen once per run.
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
    DUNMAR_LOOK(chipOnText)
    DUNMAR_LOOK(chipOffText)
    DUNMAR_LOOK(chipOnFill)
    DUNMAR_LOOK(chipOffBorder)
    DUNMAR_LOOK(chipOnBorder)
    DUNMAR_LOOK(todayRing)
#undef DUNMAR_LOOK
    Q_PROPERTY(bool plain READ plain CONSTANT)
public:
    explicit RemindersLook(bool plain, QObject *parent = nullptr) : QObject(parent), m_plain(plain) {}
    static RemindersLook *create(QQmlEngine *, QJSEngine *);

    bool plain() const { return m_plain; }
    QColor card() const { return pick({27, 29, 41}, {20, 27, 42}); }
    QColor accent() const { return pick({181, 171, 252}, {136, 168, 236}); }
    QColor strongAccent() const { return pick({145, 132, 217}, {92, 134, 216}); }
    QColor softAccent() const { return pick({210, 206, 253}, {185, 204, 244}); }
    QColor primaryText() const { return pick({233, 233, 237}, {232, 236, 243}); }
    QColor mutedText() const { return pick({117, 121, 140}, {103, 113, 135}); }
    QColor dim() const { return pick({147, 151, 171}, {134, 145, 166}); }
    QColor chipGround() const { return pick({18, 19, 27}, {11, 16, 27}); }
    QColor readyBorder() const { return pick({93, 82, 148}, {48, 80, 143}); }
    QColor idleBorder() const { return pick({41, 43, 49}, {35, 44, 61}); }
    QColor warning() const { return pick({242, 184, 128}, {227, 174, 114}); }
    QColor overdue() const { return pick({235, 164, 151}, {232, 147, 131}); }
    QColor micIdle() const { return pick({43, 39, 65}, {24, 36, 65}); }
    QColor micListening() const { return pick({217, 122, 108}, {217, 112, 95}); }
    QColor onStrongAccent() const { return pick({22, 24, 38}, {255, 255, 255}); }
    QColor notes() const { return pick({178, 182, 202}, {170, 180, 198}); }
    QColor ring() const { return pick({89, 93, 108}, {76, 85, 105}); }
    QColor divider() const { return pick({233, 233, 237}, {220, 230, 251}); }
    QColor field() const { return pick({18, 19, 27}, {11, 16, 27}); }
    QColor disc() const { return pick({41, 43, 49}, {35, 44, 61}); }
    QColor editorNotes() const { return pick({207, 211, 229}, {205, 213, 227}); }
    QColor chipOnText() const { return pick({231, 229, 254}, {221, 231, 251}); }
    QColor chipOffText() const { return pick({147, 151, 171}, {134, 145, 166}); }
    QColor chipOnFill() const { return pick({43, 39, 65}, {24, 36, 65}); }
    QColor chipOffBorder() const { return pick({63, 66, 77}, {52, 64, 90}); }
    QColor chipOnBorder() const { return pick({145, 132, 217}, {92, 134, 216}); }
    QColor todayRing() const { return pick({93, 82, 148}, {48, 80, 143}); }

private:
    struct Rgb {
        int r, g, b;
    };
    QColor pick(Rgb withMascots, Rgb plain) const
    {
        const Rgb c = m_plain ? plain : withMascots;
        return QColor(c.r, c.g, c.b);
    }
    bool m_plain;
};

} // namespace dunmar
