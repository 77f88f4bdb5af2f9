#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The away plate's wording and measures: "Перерыв на кофе" or "Сплю до
// утра", "вернусь в " and the end time, and the badge, cup, steam and font
// sizes of the compact and the full plate.
//   AwayPlateModel { reason: "coffee"; until: life.awayUntil }
class AwayPlateModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QDateTime until READ until WRITE setUntil NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(bool coffee READ coffee NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(qreal spacing READ spacing NOTIFY changed)
    Q_PROPERTY(qreal badgeSize READ badgeSize NOTIFY changed)
    Q_PROPERTY(qreal cupScale READ cupScale NOTIFY changed)
    Q_PROPERTY(qreal steamLift READ steamLift NOTIFY changed)
    Q_PROPERTY(qreal symbolSize READ symbolSize NOTIFY changed)
    Q_PROPERTY(qreal titleSize READ titleSize NOTIFY changed)
    Q_PROPERTY(qreal subtitleSize READ subtitleSize NOTIFY changed)
public:
    // The title for "coffee" (or anything unknown) and "sleep".
    static QString titleFor(const QString &reason);
    // "вернусь в " and the time; an invalid end reads as now.
    static QString subtitleFor(const QDateTime &until, const QDateTime &now);

    explicit AwayPlateModel(QObject *parent = nullptr);

    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    QDateTime until() const { return m_until; }
    void setUntil(const QDateTime &until);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    bool coffee() const { return m_reason != QLatin1String("sleep"); }
    QString title() const { return titleFor(m_reason); }
    QString subtitle() const;
    qreal spacing() const { return m_compact ? 8 : 10; }
    qreal badgeSize() const { return m_compact ? 30 : 36; }
    qreal cupScale() const { return m_compact ? 0.8 : 0.95; }
    qreal steamLift() const { return m_compact ? 14 : 17; }
    qreal symbolSize() const { return m_compact ? 13 : 15; }
    qreal titleSize() const { return m_compact ? 12 : 13; }
    qreal subtitleSize() const { return m_compact ? 10.5 : 11.5; }

Q_SIGNALS:
    void changed();

private:
    QString m_reason = QStringLiteral("coffee");
    QDateTime m_until;
    bool m_compact = false;
};

} // namespace dunmar
