#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The colours of the record and send controls in the look with mascots and
// in the plain look, chosen once per run.
class ChatRecordLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define DUNMAR_LOOK(name) Q_PROPERTY(QColor name READ name CONSTANT)
    DUNMAR_LOOK(text)
    DUNMAR_LOOK(muted)
    DUNMAR_LOOK(surface)
    DUNMAR_LOOK(border)
    DUNMAR_LOOK(accent)
    DUNMAR_LOOK(accentMid)
    DUNMAR_LOOK(accentDeep)
    DUNMAR_LOOK(recordRed)
    DUNMAR_LOOK(inkOnAccent)
    DUNMAR_LOOK(recordIcon)
    DUNMAR_LOOK(recordDisc)
    DUNMAR_LOOK(recordDiscPressed)
#undef DUNMAR_LOOK
    Q_PROPERTY(bool plain READ plain CONSTANT)
public:
    explicit ChatRecordLook(bool plain, QObject *parent = nullptr) : QObject(parent), m_plain(plain) {}
    static ChatRecordLook *create(QQmlEngine *, QJSEngine *);

    bool plain() const { return m_plain; }
    QColor text() const { return pick({233, 233, 237}, {232, 236, 243}); }
    QColor muted() const { return pick({147, 151, 171}, {134, 145, 166}); }
    QColor surface() const { return pick({27, 29, 41}, {20, 27, 42}); }
    QColor border() const { return pick({63, 66, 77}, {52, 64, 90}); }
    QColor accent() const { return pick({181, 171, 252}, {136, 168, 236}); }
    // Also the send button's disc.
    QColor accentMid() const { return pick({145, 132, 217}, {92, 134, 216}); }
    QColor accentDeep() const { return pick({121, 108, 191}, {67, 109, 192}); }
    QColor recordRed() const { return pick({217, 122, 108}, {217, 112, 95}); }
    // Also the send button's arrow.
    QColor inkOnAccent() const { return pick({22, 24, 38}, {255, 255, 255}); }
    QColor recordIcon() const { return pick({210, 206, 253}, {185, 204, 244}); }
    QColor recordDisc() const { return pick({43, 39, 65}, {24, 36, 65}); }
    QColor recordDiscPressed() const { return pick({66, 58, 106}, {34, 50, 90}); }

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
