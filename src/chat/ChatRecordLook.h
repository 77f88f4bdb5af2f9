#pragma once

#include "kit/Theme.h"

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
    QColor text() const { return kitColor(KitColor::Knob, m_plain); }
    QColor muted() const { return kitColor(KitColor::MutedText, m_plain); }
    QColor surface() const { return kitColor(KitColor::ControlSurface, m_plain); }
    QColor border() const { return kitColor(KitColor::Border, m_plain); }
    QColor accent() const { return kitColor(KitColor::BrandEnd, m_plain); }
    // Also the send button's disc.
    QColor accentMid() const { return kitColor(KitColor::Accent, m_plain); }
    QColor accentDeep() const { return QColor::fromRgb(m_plain ? qRgb(67, 109, 192) : qRgb(121, 108, 191)); }
    QColor recordRed() const { return QColor::fromRgb(m_plain ? qRgb(217, 112, 95) : qRgb(217, 122, 108)); }
    // Also the send button's arrow.
    QColor inkOnAccent() const { return QColor::fromRgb(m_plain ? qRgb(255, 255, 255) : qRgb(22, 24, 38)); }
    QColor recordIcon() const { return kitColor(KitColor::AccentText, m_plain); }
    QColor recordDisc() const { return kitColor(KitColor::SelectedFill, m_plain); }
    QColor recordDiscPressed() const { return kitColor(KitColor::UrgentFill, m_plain); }

private:
    bool m_plain;
};

} // namespace dunmar
