#include "nudges/NudgeCenter.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPointer>

namespace dunmar {

NudgeCenter::NudgeCenter(Navigation *nav, SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_nav(nav), m_memory(settings)
{
}

bool NudgeCenter::check()
{
    if (enabled && !enabled())
        return false;
    if (m_nav->screen().kind != AppScreen::Kind::App || m_nav->sheet().kind != AppSheet::Kind::None)
        return false;
    const Clock &clock = Clock::instance();
    const QDateTime now = clock.now();
    const std::optional<MascotNudge> next = currentNudge(now, sources ? sources() : NudgeSources{}, clock.timeZone());
    if (!next || !m_memory.accept(*next, now))
        return false;
    present(*next);
    return true;
}

void NudgeCenter::present(const MascotNudge &nudge)
{
    QPointer<NudgeCenter> self(this);
    Timer::singleShot(presentDelayMs, this, [self, nudge] {
        if (self)
            self->setNudge(nudge);
    });
}

void NudgeCenter::perform(const MascotNudge &nudge)
{
    using Kind = MascotNudge::Action::Kind;
    // The caller's nudge may be the one cleared here.
    const MascotNudge::Action action = nudge.action;
    setNudge({});
    switch (action.kind) {
    case Kind::Meeting:
        if (openBrief)
            openBrief(action.event);
        return;
    case Kind::Person:
        m_nav->setOpenPerson(action.person);
        return;
    case Kind::Tasks:
        m_nav->setShowProjects(false);
        m_nav->setTab(AppTab::Value::Tasks);
        return;
    case Kind::Team:
        m_nav->setTab(AppTab::Value::Team);
        return;
    case Kind::Reminders:
        m_nav->setTab(AppTab::Value::Reminders);
        return;
    case Kind::Dismiss:
        return;
    }
}

void NudgeCenter::setNudge(const MascotNudge &nudge)
{
    if (m_nudge == nudge)
        return;
    m_nudge = nudge;
    Q_EMIT nudgeChanged();
}

} // namespace dunmar
