#pragma once

#include "nudges/MascotNudge.h"
#include "nudges/NudgeChoice.h"
#include "nudges/NudgeMemory.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class CalendarStore;
class Navigation;
class SettingsSuite;

// The current nudge: the check after an activation, its repeat memory, its
// presentation a moment later and what its button does. The app model owns
// one and fills its hooks; the banner reads and clears it.
class NudgeCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the nudges")
    Q_PROPERTY(dunmar::MascotNudge nudge READ nudge NOTIFY nudgeChanged)
public:
    NudgeCenter(Navigation *nav, SettingsSuite *settings, QObject *parent = nullptr);

    // The user's switch for nudges; absent: on.
    std::function<bool()> enabled;
    // The stores as they are now.
    std::function<NudgeSources()> sources;
    // Opens the preparation brief of the coming event with this id; nothing
    // when it is gone.
    std::function<void(const QString &eventId)> openBrief;

    MascotNudge nudge() const { return m_nudge; } // none while its id is empty

    // With nudges on, the main screen up and no app-level sheet: the most
    // pressing nudge, when its cool-down has passed, is remembered and
    // presented. Returns whether one was accepted.
    bool check();
    // Shows the nudge presentDelayMs later; it replaces the current one.
    void present(const MascotNudge &nudge);
    // Hides the nudge and opens what its action names.
    Q_INVOKABLE void perform(const dunmar::MascotNudge &nudge);
    // Hides the current nudge.
    Q_INVOKABLE void dismiss() { setNudge({}); }

    static constexpr qint64 presentDelayMs = 800;

Q_SIGNALS:
    void nudgeChanged();

private:
    void setNudge(const MascotNudge &nudge);

    Navigation *m_nav; // not owned
    NudgeMemory m_memory;
    MascotNudge m_nudge;
};

} // namespace dunmar
