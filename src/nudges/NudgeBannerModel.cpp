#include "nudges/NudgeBannerModel.h"

#include "kit/Navigation.h"
#include "kit/Theme.h"
#include "meetings/PlanReminders.h"
#include "nudges/NudgeCenter.h"
#include "platform/Retarget.h"
#include "platform/Timer.h"

#include <cmath>

namespace dunmar {

NudgeBannerColours NudgeBannerColours::of(bool strict)
{
    if (strict)
        return {QColor(20, 27, 42),   QColor(227, 174, 114), QColor(48, 80, 143),
                QColor(185, 204, 244), QColor(24, 36, 65),   QColor(232, 236, 243),
                QColor(92, 134, 216),  QColor(35, 44, 61),   QColor(255, 255, 255)};
    return {QColor(27, 29, 41),   QColor(242, 184, 128), QColor(93, 82, 148),
            QColor(210, 206, 253), QColor(43, 39, 65),   QColor(233, 233, 237),
            QColor(145, 132, 217), QColor(41, 43, 49),   QColor(22, 24, 38)};
}

NudgeBannerModel::NudgeBannerModel(QObject *parent)
    : QObject(parent), m_strict(plainLook()), m_hide(new Timer(this))
{
    m_hide->setSingleShot(true);
    m_hide->setInterval(hideAfterMs);
    connect(m_hide, &Timer::timeout, this, &NudgeBannerModel::dismiss);
}

void NudgeBannerModel::setCenter(NudgeCenter *center)
{
    if (!retarget(this, m_center, center))
        return;
    if (center)
        connect(center, &NudgeCenter::nudgeChanged, this, &NudgeBannerModel::update);
    Q_EMIT sourcesChanged();
    update();
}

void NudgeBannerModel::setNavigation(Navigation *nav)
{
    if (!retarget(this, m_nav, nav))
        return;
    if (nav)
        connect(nav, &Navigation::alertChanged, this, &NudgeBannerModel::update);
    Q_EMIT sourcesChanged();
    update();
}

void NudgeBannerModel::setStrict(bool strict)
{
    if (m_strict == strict)
        return;
    m_strict = strict;
    Q_EMIT lookChanged();
    Q_EMIT shownChanged();
}

void NudgeBannerModel::update()
{
    const AppAlert alert = m_nav ? m_nav->alert() : AppAlert{};
    const MascotNudge nudge = m_center ? m_center->nudge() : MascotNudge{};
    Card card = Card::None;
    if (alert.shown() && !alert.helper)
        card = Card::Alert;
    else if (nudge.shown())
        card = Card::Nudge;
    const bool nudgeCameOn = card == Card::Nudge && (m_card != Card::Nudge || !(m_nudge == nudge));
    m_card = card;
    if (card == Card::Alert)
        m_alert = alert;
    if (card == Card::Nudge)
        m_nudge = nudge;
    if (card != Card::None) {
        m_face = card;
        m_mascotShown = mascot::isShown();
    }
    if (nudgeCameOn)
        m_hide->start();
    Q_EMIT shownChanged();
}

QString NudgeBannerModel::mood() const
{
    switch (m_face) {
    case Card::Alert:
        return rawName(MascotMood::Surprised);
    case Card::Nudge:
        return rawName(m_nudge.mood.value_or(m_nudge.urgent ? MascotMood::Surprised : MascotMood::Happy));
    case Card::None:
        break;
    }
    return {};
}

QString NudgeBannerModel::icon() const
{
    switch (m_face) {
    case Card::Alert:
        return QStringLiteral("bell.badge.fill");
    case Card::Nudge:
        return m_nudge.icon;
    case Card::None:
        break;
    }
    return {};
}

QString NudgeBannerModel::text() const
{
    switch (m_face) {
    case Card::Alert:
        return m_alert.title;
    case Card::Nudge:
        return m_nudge.text;
    case Card::None:
        break;
    }
    return {};
}

QColor NudgeBannerModel::outline() const
{
    if (m_face == Card::Nudge && !m_nudge.urgent)
        return colours().calmOutline;
    QColor c = colours().warning;
    c.setAlphaF(0.4f);
    return c;
}

QColor NudgeBannerModel::iconColor() const
{
    return m_face == Card::Nudge && !m_nudge.urgent ? colours().calmIcon : colours().warning;
}

QColor NudgeBannerModel::buttonFill() const
{
    return m_face == Card::Nudge && !m_nudge.urgent ? colours().calmButton : colours().warning;
}

void NudgeBannerModel::act()
{
    if (m_card != Card::Nudge || !m_center)
        return;
    m_hide->stop();
    m_center->perform(m_nudge);
}

void NudgeBannerModel::snooze()
{
    if (m_card != Card::Alert || !m_nav || !m_reminders || !m_meetings)
        return;
    PlanReminders(*m_reminders, *m_meetings, *m_nav).snoozeReminder();
}

void NudgeBannerModel::complete()
{
    if (m_card != Card::Alert || !m_nav || !m_reminders || !m_meetings)
        return;
    PlanReminders(*m_reminders, *m_meetings, *m_nav).completeReminder();
}

void NudgeBannerModel::dismiss()
{
    m_hide->stop();
    if (m_center)
        m_center->dismiss();
}

bool NudgeBannerModel::dragEnded(qreal dx, qreal dy)
{
    if (m_card != Card::Nudge || !(std::abs(dx) > swipeAcross || -dy > swipeUp))
        return false;
    dismiss();
    return true;
}

} // namespace dunmar
