#pragma once

#include "mascot/MascotLook.h"
#include "mascot/PetPainter.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <functional>
#include <optional>

namespace dunmar {

class Timer;
class Mascot;

// Paints a mascot with room around it for the glow and the accessories that
// stick out of the figure's frame.
class MascotCanvas : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit MascotCanvas(Mascot *mascot);
    void paint(QPainter *painter) override;

private:
    Mascot *m_mascot;
};

// The mascot every screen places: the pet of the effective style in a mood,
// or the business figure when the style is "none". It follows the stored
// "mascotStyle" and "customPet" live, pauses with the mascot clock, naps at
// night where the host allows it and, when interactive, reacts to taps.
//   Mascot { mood: "listening"; size: 96 }
class Mascot : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY moodChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY stillChanged)
    // A fixed style (raw name); empty means the stored choice.
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    // A fixed pet as PetConfig JSON; when set it overrides style and settings.
    Q_PROPERTY(QString config READ config WRITE setConfig NOTIFY configChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool nightNap READ nightNap WRITE setNightNap NOTIFY nightNapChanged)
    // Set by a host that draws its own night props; the mascot draws none either way.
    Q_PROPERTY(bool ownNightProps MEMBER m_ownNightProps NOTIFY ownNightPropsChanged)
    Q_PROPERTY(QPointF gaze READ gaze WRITE setGaze NOTIFY gazeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Only the parts of a pet that stick out of its body, motionless (desk and sticker figures).
    Q_PROPERTY(bool decorOnly READ decorOnly WRITE setDecorOnly NOTIFY decorOnlyChanged)
    Q_PROPERTY(QString effectiveStyle READ effectiveStyleName NOTIFY lookChanged)
    Q_PROPERTY(QString shownMood READ shownMoodName NOTIFY lookChanged)
    Q_PROPERTY(QString reaction READ reactionName NOTIFY lookChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit Mascot(QQuickItem *parent = nullptr);
    ~Mascot() override;

    QString mood() const { return rawName(m_mood); }
    void setMood(const QString &mood);
    void setMood(MascotMood mood);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool still() const { return m_still; }
    void setStill(bool still);
    QString style() const { return m_style ? rawName(*m_style) : QString(); }
    void setStyle(const QString &style);
    QString config() const { return m_configText; }
    void setConfig(const QString &json);
    bool interactive() const { return m_interactive; }
    void setInteractive(bool on);
    bool nightNap() const { return m_nightNap; }
    void setNightNap(bool on);
    QPointF gaze() const { return m_gaze; }
    void setGaze(QPointF gaze);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    bool decorOnly() const { return m_decorOnly; }
    void setDecorOnly(bool on);

    MascotStyle effectiveStyle() const;
    QString effectiveStyleName() const { return rawName(effectiveStyle()); }
    // The pet this mascot draws (not meaningful for the business figure).
    PetConfig pet() const;
    bool napping() const;
    // The mood the pet shows: asleep when napping, else the reaction, else the mood.
    MascotMood shownMood() const;
    QString shownMoodName() const { return rawName(shownMood()); }
    std::optional<MascotMood> currentReaction() const { return m_reaction; }
    QString reactionName() const { return m_reaction ? rawName(*m_reaction) : QString(); }
    int coverDepth() const;
    bool animating() const;

    // A tap on the figure; does nothing unless interactive or for the business figure.
    Q_INVOKABLE void tapped();
    void react(MascotMood reaction);
    // Picks one of the four reactions of the styles with their own look (tests replace it).
    void setReactionPicker(std::function<int()> pick) { m_pick = std::move(pick); }

    // The figure as drawn now, with the overflow margin on every side.
    QImage snapshot(qreal devicePixelRatio = 2);
    // Room around the frame for the glow and accessories, in whole points, so
    // that the canvas keeps to the item's pixel grid.
    qreal overflow() const { return std::ceil(0.4 * m_size); }
    void paintFigure(QPainter &p);

Q_SIGNALS:
    void moodChanged();
    void sizeChanged();
    void stillChanged();
    void styleChanged();
    void configChanged();
    void interactiveChanged();
    void nightNapChanged();
    void ownNightPropsChanged();
    void gazeChanged();
    void reduceMotionChanged();
    void decorOnlyChanged();
    void lookChanged();
    void animatingChanged();
    void reacted(const QString &mood); // each tap reaction, for the host's haptics

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void restyle();
    void noteShownMood();
    void updateTicking();
    // Arms the ticker for the figure's next frame, if anything in it moves.
    void scheduleFrame();
    PetFrame petFrame(const QDateTime &date) const;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void placeCanvas();
    void repaint();

    MascotMood m_mood = MascotMood::Idle;
    qreal m_size = 96;
    bool m_still = false;
    std::optional<MascotStyle> m_style;
    QString m_configText;
    std::optional<PetConfig> m_config;
    bool m_interactive = false;
    bool m_nightNap = false;
    bool m_ownNightProps = false;
    QPointF m_gaze;
    bool m_reduceMotion = false;
    bool m_decorOnly = false;

    std::optional<MascotMood> m_reaction;
    Timer *m_reactionClear = nullptr; // owned as child
    Timer *m_ticker = nullptr;        // owned as child; single shot, for the next frame
    bool m_ticking = false;           // animating() when last asked
    MascotCanvas *m_canvas = nullptr; // owned as child item
    std::function<int()> m_pick;

    // Mood-change bookkeeping of the figures.
    MascotMood m_petMood = MascotMood::Idle;
    QDateTime m_petSince;
    MascotMood m_strictMood = MascotMood::Idle;
    MascotMood m_strictPrevious = MascotMood::Idle;
    QDateTime m_strictSince;
};

} // namespace dunmar
