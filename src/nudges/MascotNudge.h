#pragma once

#include "mascot/MascotLook.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// One suggestion the mascot makes of its own accord: its sentence, the
// caption of its one button and what that button does. An empty id means
// none. Two nudges are equal when their id and their text are.
class MascotNudge
{
    Q_GADGET
    QML_VALUE_TYPE(mascotNudge)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString button MEMBER button)
    Q_PROPERTY(bool urgent MEMBER urgent)
    Q_PROPERTY(bool shown READ shown)
public:
    // What the button opens; the payload belongs to its kind.
    struct Action {
        enum class Kind { Meeting, Person, Tasks, Team, Reminders, Dismiss };
        Kind kind = Kind::Dismiss;
        QString event;  // Meeting: the calendar event's id
        QUuid person;   // Person: the dossier's id

        static Action meeting(const QString &eventId) { return {Kind::Meeting, eventId, {}}; }
        static Action openPerson(const QUuid &id) { return {Kind::Person, {}, id}; }
        static Action of(Kind kind) { return {kind, {}, {}}; }
        bool operator==(const Action &) const = default;
    };

    QString id;     // the kind's prefix and a count or an item's id; the repeat memory's key
    QString icon;   // the symbol shown when mascots are hidden
    QString text;
    QString button;
    Action action;
    bool urgent = false;            // repeats sooner, drawn in the warning colour
    std::optional<MascotMood> mood; // none: the banner chooses

    bool shown() const { return !id.isEmpty(); }
    bool operator==(const MascotNudge &o) const { return id == o.id && text == o.text; }
};

} // namespace dunmar
