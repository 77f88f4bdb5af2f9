#pragma once

#include "mascot/MascotLook.h"
#include "mascot/ProjectKind.h"
#include "mascot/ProjectNap.h"
#include "mascot/ProjectProps.h"
#include "mascot/PropItem.h"

#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class Timer;

// The mascot standing in a project board: the user's own figure with the
// props of the board's kind beside it (from the icon, else the title), or at
// night, where the placement allows, its nap scene. Decoration only: it takes
// no input and is hidden from accessibility. The figure is drawn size wide
// in a frame 1.56 × size by 0.8 × size, its props at the leading side.
//   ProjectMascot { icon: board.icon; title: board.name; size: 50 }
class ProjectMascot : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY boardChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY boardChanged)
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY moodChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // The placement lets the figure nap at night.
    Q_PROPERTY(bool nightNap READ nightNap WRITE setNightNap NOTIFY nightNapChanged)
    Q_PROPERTY(QString kind READ kindName NOTIFY boardChanged)
    // Mascots are shown at all ("mascotStyle" other than "none").
    Q_PROPERTY(bool shown READ shown NOTIFY sceneChanged)
    Q_PROPERTY(bool napping READ napping NOTIFY sceneChanged)
    Q_PROPERTY(bool propsShown READ propsShown NOTIFY sceneChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(double frameTime READ frameTime NOTIFY frameTimeChanged)
public:
    static constexpr qint64 propsIntervalMs = 42; // 24 frames a second at most
    static constexpr qint64 napIntervalMs = 50;   // 20 frames a second at most

    explicit ProjectMascot(QQuickItem *parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString mood() const { return rawName(m_mood); }
    void setMood(const QString &mood);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool nightNap() const { return m_nightNap; }
    void setNightNap(bool on);

    // Read from the icon and title when either changes, not on each frame.
    ProjectKind kind() const { return m_kind; }
    QString kindName() const { return projectkind::rawName(kind()); }
    bool shown() const;
    // Tested in this order: the placement allows it, the figure is idle, it
    // is night, mascots are shown.
    static bool napsWhen(bool nightNap, MascotMood mood, bool night, bool shown);
    bool napping() const;
    bool propsShown() const;
    bool animating() const;
    double frameTime() const;
    // The time base of a frame: the fixed pose under reduced motion, else the
    // seconds since 2001-01-01 00:00 UTC of the date.
    static double timeBase(bool reduceMotion, const QDateTime &date);

    QSizeF frameSize() const override { return {1.56 * m_size, 0.8 * m_size}; }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void boardChanged();
    void moodChanged();
    void sizeChanged();
    void nightNapChanged();
    void sceneChanged();
    void animatingChanged();
    void frameTimeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void updateTicking();
    void scrolled();

private:
    void show(const QDateTime &date);
    void watchScrolling();
    bool onScreen() const;
    QRectF placeInWindow() const;
    void sceneMayHaveChanged();

    QString m_icon;
    QString m_title;
    ProjectKind m_kind = projectkind::ofBoard(QString(), QString());
    MascotMood m_mood = MascotMood::Idle;
    QDateTime m_moodSince;
    qreal m_size = 50;
    bool m_nightNap = false;
    QDateTime m_date;
    Timer *m_ticker; // owned as child; single shot, for the next frame
    bool m_ticking = false;
    bool m_lastNapping = false;
    bool m_lastShown = true;
    bool m_onScreen = false;
    QList<QMetaObject::Connection> m_scrollWatch;
};

} // namespace dunmar
