#pragma once

#include "mascot/DeskLaptop.h"
#include "mascot/DeskMascotRules.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class MascotClock;
class MascotLife;
class MascotStage;
class Pointer;
class Timer;

// What a desk mascot shows: its mood, gaze and night props from the stage,
// the clock, the night and the pointer, the idle loop's wandering gaze and
// passing moods, and for the messages role the desk with its laptop. The
// DeskMascot view draws these.
//   DeskMascotModel { role: "sidebar"; view: root; size: 96 }
class DeskMascotModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString role READ roleText WRITE setRoleText NOTIFY roleChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QString mood READ moodText WRITE setMoodText NOTIFY changed)
    Q_PROPERTY(bool absent READ absent WRITE setAbsent NOTIFY changed)
    // The item whose frame in the window the pointer gaze aims from.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY changed)
    // The stage and life it follows (the shared ones unless set).
    Q_PROPERTY(MascotStage *stage READ stage WRITE setStage NOTIFY changed)
    Q_PROPERTY(MascotLife *life READ life WRITE setLife NOTIFY changed)

    Q_PROPERTY(QString shownMood READ shownMoodText NOTIFY changed)
    Q_PROPERTY(QPointF gaze READ gaze NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool night READ night NOTIFY changed)
    Q_PROPERTY(bool teddy READ teddy NOTIFY changed)
    Q_PROPERTY(bool sleepLetters READ sleepLetters NOTIFY changed)
    Q_PROPERTY(qreal sleepLettersSize READ sleepLettersSize NOTIFY changed)
    // The messages desk.
    Q_PROPERTY(bool sleeping READ sleeping NOTIFY changed)
    Q_PROPERTY(bool typing READ typing NOTIFY changed)
    // The typing dots move: for a burst after the bubble comes up, while
    // motion is allowed; then the bubble stays, its dots at rest.
    Q_PROPERTY(bool typingMoves READ typingMoves NOTIFY changed)
    Q_PROPERTY(bool deskLetters READ deskLetters NOTIFY changed)
    Q_PROPERTY(QPointF figureOffset READ figureOffset NOTIFY changed)
    Q_PROPERTY(double shakeX READ shakeX NOTIFY changed)
    Q_PROPERTY(double peekTilt READ peekTilt NOTIFY changed)
    Q_PROPERTY(double sleepTilt READ sleepTilt NOTIFY changed)
    Q_PROPERTY(bool peeking READ peeking NOTIFY changed)
    Q_PROPERTY(bool closed READ closed NOTIFY changed)
    Q_PROPERTY(bool angry READ angry NOTIFY changed)
    Q_PROPERTY(bool gone READ gone NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // The last line, kept while its bubble fades out.
    Q_PROPERTY(QString bubbleText READ bubbleText NOTIFY changed)
    Q_PROPERTY(bool snap READ snap NOTIFY changed)
    Q_PROPERTY(bool strict READ strict CONSTANT)
    // Reduced motion: the figure holds its pose and the desk does not shake.
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
public:
    static constexpr qint64 idleMinMs = 3000;
    static constexpr qint64 idleMaxMs = 6000;
    static constexpr qint64 ownMoodMs = 1400;
    static constexpr qint64 gazeTickMs = 83;   // the briefing mascot follows the pointer
    static constexpr qint64 deskTickMs = 50;   // the desk's shake
    static constexpr qint64 typingBurstMs = 3000;

    explicit DeskMascotModel(QObject *parent = nullptr);
    ~DeskMascotModel() override;

    QString roleText() const { return desk::roleName(m_role); }
    void setRoleText(const QString &role);
    desk::Role role() const { return m_role; }
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QString moodText() const { return rawName(m_mood); }
    void setMoodText(const QString &mood);
    bool absent() const { return m_absent; }
    void setAbsent(bool absent);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    MascotStage *stage() const;
    void setStage(MascotStage *stage);
    MascotLife *life() const;
    void setLife(MascotLife *life);
    void setPointer(Pointer *pointer) { m_pointer = pointer; refresh(); }
    // Uniform numbers in [0, 1) for the idle loop (tests replace them).
    void setRandom(std::function<double()> random);
    DeskLaptop &laptop() { return *m_laptop; }

    desk::Inputs inputs() const;
    QString shownMoodText() const { return rawName(desk::shownMood(inputs())); }
    QPointF gaze() const { return desk::gaze(inputs()); }
    bool shown() const;
    bool night() const;
    bool teddy() const { return desk::teddyShown(inputs()); }
    bool sleepLetters() const { return desk::sleepLettersShown(inputs()); }
    qreal sleepLettersSize() const { return desk::sleepLettersSize(m_size); }
    bool sleeping() const { return desk::deskSleeping(inputs()); }
    bool typing() const { return desk::typingShown(inputs()); }
    bool typingMoves() const { return m_typingBurst && !reduceMotion(); }
    bool deskLetters() const { return desk::deskLettersShown(inputs()); }
    QPointF figureOffset() const { return desk::deskFigureOffset(inputs(), m_size); }
    double shakeX() const;
    double peekTilt() const { return desk::peekTilt(inputs()); }
    double sleepTilt() const { return desk::sleepTilt(inputs()); }
    bool peeking() const { return m_laptop->state().peeking; }
    bool closed() const { return m_laptop->state().closed; }
    bool angry() const { return m_laptop->state().angry; }
    bool gone() const { return m_laptop->state().gone; }
    QString line() const { return m_laptop->state().line.value_or(QString()); }
    QString bubbleText() const { return m_bubbleText; }
    bool snap() const { return m_laptop->snap(); }
    bool strict() const { return desk::strictPalette(); }
    bool reduceMotion() const;
    MascotMood own() const { return m_own; }
    QPointF wander() const { return m_wander; }

    // A tap on the laptop: a close unless the desk sleeps.
    Q_INVOKABLE void tapLaptop();
    // A close whatever the hour (the demo's).
    Q_INVOKABLE void pokeLaptop();
    // The speech bubble's width for its text's natural width, its trailing
    // edge at `trailingX` in the window.
    Q_INVOKABLE double bubbleWidth(double naturalWidth, double trailingX) const
    {
        return desk::bubbleWidth(naturalWidth, trailingX);
    }

    // The idle loop: started when the view comes on screen, stopped when it goes.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    bool running() const { return m_running; }

Q_SIGNALS:
    void roleChanged();
    void changed();

private:
    void follow();
    void refresh();
    void armIdle();
    void idleStep();
    void updateTicking();
    void updateTyping();
    bool clockPaused() const;
    int coverDepth() const;

    desk::Role m_role = desk::Role::Sidebar;
    qreal m_size = 96;
    MascotMood m_mood = MascotMood::Idle;
    bool m_absent = false;
    QPointer<QQuickItem> m_view;
    QPointer<MascotStage> m_stage;
    QPointer<MascotLife> m_life;
    Pointer *m_pointer = nullptr;
    std::function<double()> m_random;
    DeskLaptop *m_laptop;      // owned as child
    Timer *m_idle;             // owned as child
    Timer *m_ownBack;          // owned as child
    Timer *m_tick;             // owned as child; gaze and shake frames
    Timer *m_typingRest;       // owned as child; the end of the typing burst
    bool m_typingShown = false;
    bool m_typingBurst = false;
    MascotMood m_own = MascotMood::Idle;
    QPointF m_wander;
    QString m_bubbleText;
    bool m_running = false;
    QList<QMetaObject::Connection> m_links;
};

} // namespace dunmar
