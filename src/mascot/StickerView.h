#pragma once

#include "mascot/PropItem.h"
#include "mascot/StickerPainter.h"

#include <QDateTime>

namespace dunmar {

class Timer;

// One status sticker, animated in a square of `size` points: the sticker's
// box framed in the middle, a frame at most every 50 ms while it is on
// screen and the mascot clock runs for its cover depth, and the still phase
// when `still` or reduced motion holds. The looks are taken once for each
// code the view is given, never per frame.
//   StickerView { code: "coffee"; size: 24 }
class StickerView : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY stillChanged)
    // The code reads as a sticker.
    Q_PROPERTY(bool valid READ valid NOTIFY codeChanged)
    Q_PROPERTY(QString label READ label NOTIFY codeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(double phase READ phase NOTIFY frameChanged)
public:
    static constexpr qint64 intervalMs = 50;

    // How a sticker is framed in a view of `size` points.
    struct Frame {
        bool lite = false;
        QRectF box;     // the sticker's box, 2 units larger on every side
        double side = 0;
        double scale = 0; // points per drawing unit
        QPointF centre;
    };
    static Frame frameFor(StatusSticker s, double size);
    // The phase at t (seconds since 2001-01-01 00:00 UTC); the still phase
    // when frozen.
    static double phaseAt(StatusSticker s, double t, bool frozen);
    // The share of `item` that shows: inside its window and inside every
    // clipping ancestor (a scrolled list), 0 … 1.
    static double shownShare(const QQuickItem *item);
    // At least one per cent of the view shows; less draws no new frames.
    bool onScreen() const;

    explicit StickerView(QQuickItem *parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString &code);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool still() const { return m_still; }
    void setStill(bool still);
    bool valid() const { return m_badge.has_value(); }
    QString label() const;
    bool animating() const { return m_ticking; }
    double phase() const;
    // The looks the view drew with since its code was last set.
    const StickerLook &look() const { return m_look; }

    QSizeF frameSize() const override { return {m_size, m_size}; }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void codeChanged();
    void sizeChanged();
    void stillChanged();
    void animatingChanged();
    void frameChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool frozen() const;
    void updateTicking();
    void show(const QDateTime &date);

    QString m_code;
    std::optional<StickerBadge> m_badge;
    StickerLook m_look, m_partner;
    qreal m_size = 24;
    bool m_still = false;
    bool m_ticking = false;
    QDateTime m_date;
    Timer *m_ticker;
};

} // namespace dunmar
