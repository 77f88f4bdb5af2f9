#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar::chatmedia {

// What the circle recording overlay shows for its area, the lock and the
// look: the circle's diameter, the hint line, the ring's progress and the
// colours of the normal and the plain look.
class CircleOverlayLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY changed)
    Q_PROPERTY(bool tapToCancel READ tapToCancel WRITE setTapToCancel NOTIFY changed)
    Q_PROPERTY(bool plain READ plain WRITE setPlain NOTIFY changed)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY changed)
    Q_PROPERTY(double diameter READ diameter NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QColor circleFill READ circleFill NOTIFY changed)
    Q_PROPERTY(QColor ringColor READ ringColor NOTIFY changed)
    Q_PROPERTY(QColor trackColor READ trackColor CONSTANT)
    Q_PROPERTY(QColor badgeColor READ badgeColor CONSTANT)
    Q_PROPERTY(QColor flipColor READ flipColor CONSTANT)
    Q_PROPERTY(QColor hintColor READ hintColor CONSTANT)
    Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT)
public:
    static constexpr double limitSeconds = 60;
    static constexpr double ringWidth = 5;

    explicit CircleOverlayLook(QObject *parent = nullptr);

    // max(180, min(380, width − 48, height − 170)): 180 even when that is
    // more than the area leaves.
    static double circleDiameter(double width, double height);
    // The ring's share of the 60 s, 0 to 1.
    static double ringProgress(double seconds);
    // "Нажмите мимо кружка — отмена" while a tap cancels, else one space,
    // which keeps the line's height.
    static QString hintText(bool tapToCancel);
    static QColor circleFillColor(bool plain);
    static QColor recordingRingColor(bool plain);

    double areaWidth() const { return m_width; }
    void setAreaWidth(double width);
    double areaHeight() const { return m_height; }
    void setAreaHeight(double height);
    bool tapToCancel() const { return m_tapToCancel; }
    void setTapToCancel(bool tapToCancel);
    bool plain() const { return m_plain; }
    void setPlain(bool plain);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);

    double diameter() const { return circleDiameter(m_width, m_height); }
    QString hint() const { return hintText(m_tapToCancel); }
    QColor circleFill() const { return circleFillColor(m_plain); }
    // White at 0.7 while paused, else the recording colour of the look.
    QColor ringColor() const;
    QColor trackColor() const { return white(0.14); }
    QColor badgeColor() const { return black(0.45); }
    QColor flipColor() const { return white(0.16); }
    QColor hintColor() const { return white(0.75); }
    QColor shadowColor() const { return black(0.45); }

    Q_INVOKABLE double progress(double seconds) const { return ringProgress(seconds); }

Q_SIGNALS:
    void changed();

private:
    static QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
    static QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
    template<typename T>
    void set(T &field, T value);

    double m_width = 0;
    double m_height = 0;
    bool m_tapToCancel = false;
    bool m_plain = false;
    bool m_paused = false;
};

} // namespace dunmar::chatmedia
