#pragma once

#include "kit/AppTypes.h"
#include "kit/Navigation.h"
#include "nudges/MascotNudge.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MeetingStore;
class NudgeCenter;
class RemindersStore;
class Timer;

// The colours of the banner in one of its two sets.
struct NudgeBannerColours {
    QColor cardFill, warning, calmOutline, calmIcon, iconDisc, mainText, calmButton, snoozeFill, caption;
    static NudgeBannerColours of(bool strict);
};

// What the banner under the header shows: the due-reminder alert (unless
// the desktop helper took it), else the current nudge, else nothing; its
// colours, figure and fallback symbol; its buttons, the swipe that hides a
// nudge and the nudge's hiding 12 s after its card came on screen.
class NudgeBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("nudges/NudgeCenter.h")
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_PROPERTY(dunmar::NudgeCenter *center READ center WRITE setCenter NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::RemindersStore *reminders MEMBER m_reminders NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings MEMBER m_meetings NOTIFY sourcesChanged)
    // The strict (blue) colour set; the mascot (violet) one otherwise.
    Q_PROPERTY(bool strict READ strict WRITE setStrict NOTIFY lookChanged)
    Q_PROPERTY(Card card READ card NOTIFY shownChanged)
    // The card whose content is drawn: the shown one, or while nothing shows
    // the last one, so that it leaves as it was.
    Q_PROPERTY(Card face READ face NOTIFY shownChanged)
    Q_PROPERTY(bool mascotShown READ mascotShown NOTIFY shownChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY shownChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY shownChanged)
    Q_PROPERTY(bool urgent READ urgent NOTIFY shownChanged)
    Q_PROPERTY(QString time READ time NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text NOTIFY shownChanged)
    Q_PROPERTY(QString button READ button NOTIFY shownChanged)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY lookChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY shownChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY shownChanged)
    Q_PROPERTY(QColor iconDisc READ iconDisc NOTIFY lookChanged)
    Q_PROPERTY(QColor mainText READ mainText NOTIFY lookChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY lookChanged)
    Q_PROPERTY(QColor buttonFill READ buttonFill NOTIFY shownChanged)
    Q_PROPERTY(QColor snoozeFill READ snoozeFill NOTIFY lookChanged)
    Q_PROPERTY(QColor caption READ caption NOTIFY lookChanged)
public:
    enum class Card { None, Alert, Nudge };
    Q_ENUM(Card)

    explicit NudgeBannerModel(QObject *parent = nullptr);

    NudgeCenter *center() const { return m_center; }
    void setCenter(NudgeCenter *center);
    Navigation *navigation() const { return m_nav; }
    void setNavigation(Navigation *nav);
    bool strict() const { return m_strict; }
    void setStrict(bool strict);

    Card card() const { return m_card; }
    Card face() const { return m_face; }
    bool mascotShown() const { return m_mascotShown; } // read when the card changes
    QString mood() const;
    QString icon() const;
    bool urgent() const { return m_face == Card::Nudge && m_nudge.urgent; }
    QString time() const { return m_face == Card::Alert ? m_alert.time : QString(); }
    // The alert's title or the nudge's sentence.
    QString text() const;
    QString button() const { return m_face == Card::Nudge ? m_nudge.button : QString(); }
    QColor cardFill() const { return colours().cardFill; }
    QColor outline() const;
    QColor iconColor() const;
    QColor iconDisc() const { return colours().iconDisc; }
    QColor mainText() const { return colours().mainText; }
    QColor accent() const { return colours().warning; }
    QColor buttonFill() const;
    QColor snoozeFill() const { return colours().snoozeFill; }
    QColor caption() const { return colours().caption; }

    // The nudge's button: hides it and opens its target.
    Q_INVOKABLE void act();
    // The alert's buttons.
    Q_INVOKABLE void snooze();
    Q_INVOKABLE void complete();
    // Hides the nudge (the swipe, the auto-hide, the named action "Скрыть").
    Q_INVOKABLE void dismiss();
    // A drag over the nudge card ended with this travel: more than 60 across
    // or 20 up hides it. Returns whether it did.
    Q_INVOKABLE bool dragEnded(qreal dx, qreal dy);

    static constexpr qint64 hideAfterMs = 12'000;
    static constexpr qreal swipeAcross = 60;
    static constexpr qreal swipeUp = 20;

Q_SIGNALS:
    void sourcesChanged();
    void lookChanged();
    void shownChanged();

private:
    void update();
    NudgeBannerColours colours() const { return NudgeBannerColours::of(m_strict); }

    QPointer<NudgeCenter> m_center;
    QPointer<Navigation> m_nav;
    RemindersStore *m_reminders = nullptr;
    MeetingStore *m_meetings = nullptr;
    bool m_strict;
    Card m_card = Card::None;
    Card m_face = Card::None;
    bool m_mascotShown = true;
    AppAlert m_alert;   // the last alert shown
    MascotNudge m_nudge; // the last nudge shown
    Timer *m_hide; // child: the nudge's auto-hide
};

} // namespace dunmar
