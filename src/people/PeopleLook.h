#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The colours of the people views in the look with mascots and in the
// mascot-free look, chosen once per run.
class PeopleLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define DUNMAR_LOOK(name) Q_PROPERTY(QColor name READ name CONSTANT)
    DUNMAR_LOOK(background)
    DUNMAR_LOOK(primaryText)
    DUNMAR_LOOK(bodyText)
    DUNMAR_LOOK(secondaryText)
    DUNMAR_LOOK(muted)
    DUNMAR_LOOK(icon)
    DUNMAR_LOOK(accent)
    DUNMAR_LOOK(softAccent)
    DUNMAR_LOOK(strongAccent)
    DUNMAR_LOOK(dimmedStrongAccent)
    DUNMAR_LOOK(onStrongAccent)
    DUNMAR_LOOK(card)
    DUNMAR_LOOK(tile)
    DUNMAR_LOOK(raisedTile)
    DUNMAR_LOOK(field)
    DUNMAR_LOOK(border)
    DUNMAR_LOOK(warm)
#undef DUNMAR_LOOK
    Q_PROPERTY(bool plain READ plain CONSTANT)
public:
    explicit PeopleLook(bool plain, QObject *parent = nullptr) : QObject(parent), m_plain(plain) {}
    static PeopleLook *create(QQmlEngine *, QJSEngine *);

    bool plain() const { return m_plain; }
    QColor background() const { return pick({22, 24, 38}, {14, 20, 33}); }
    QColor primaryText() const { return pick({233, 233, 237}, {232, 236, 243}); }
    QColor bodyText() const { return pick({207, 211, 229}, {205, 213, 227}); }
    QColor secondaryText() const { return pick({147, 151, 171}, {134, 145, 166}); }
    QColor muted() const { return pick({117, 121, 140}, {103, 113, 135}); }
    QColor icon() const { return pick({178, 182, 202}, {170, 180, 198}); }
    QColor accent() const { return pick({181, 171, 252}, {136, 168, 236}); }
    QColor softAccent() const { return pick({210, 206, 253}, {185, 204, 244}); }
    QColor strongAccent() const { return pick({145, 132, 217}, {92, 134, 216}); }
    QColor dimmedStrongAccent() const { return pick({93, 82, 148}, {48, 80, 143}); }
    QColor onStrongAccent() const { return pick({22, 24, 38}, {255, 255, 255}); }
    QColor card() const { return pick({27, 29, 41}, {20, 27, 42}); }
    QColor tile() const { return pick({43, 39, 65}, {24, 36, 65}); }
    QColor raisedTile() const { return pick({66, 58, 106}, {34, 50, 90}); }
    QColor field() const { return pick({18, 19, 27}, {11, 16, 27}); }
    QColor border() const { return pick({63, 66, 77}, {52, 64, 90}); }
    QColor warm() const { return pick({242, 184, 128}, {227, 174, 114}); }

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
