#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar::chatmedia {

// Where each waveform bar stands in a W × H box: slot W / n, bar width
// min(slot × 0.62, 3) but at least 1.5, height max(H × value, 3), centred.
QList<QRectF> waveBarRects(const QList<qreal> &bars, qreal width, qreal height);
// A bar is played once the progress reaches its centre: (i + 0.5) / n.
bool waveBarPlayed(int index, int count, double progress);
// A touch at x of a view `width` wide (never below 1), clamped to [0, 1].
double waveSeekFraction(qreal x, qreal width);

// The bars as two filled outlines (played and not yet), for a Shape.
class VoiceWaveGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> bars READ bars WRITE setBars NOTIFY changed)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(QString playedPath READ playedPath NOTIFY changed)
    Q_PROPERTY(QString restPath READ restPath NOTIFY changed)
public:
    using QObject::QObject;

    QList<qreal> bars() const { return m_bars; }
    void setBars(const QList<qreal> &bars);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    qreal height() const { return m_height; }
    void setHeight(qreal height);
    QString playedPath() const { return path(true); }
    QString restPath() const { return path(false); }

    Q_INVOKABLE double seekFraction(qreal x) const { return waveSeekFraction(x, m_width); }

Q_SIGNALS:
    void changed();

private:
    QString path(bool played) const;

    QList<qreal> m_bars;
    double m_progress = 0;
    qreal m_width = 1;
    qreal m_height = 0;
};

} // namespace dunmar::chatmedia
