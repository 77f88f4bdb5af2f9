#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DunmarCloud;
class MascotLife;
class WorkScheduleStore;

// What the profile's break and work-hours card shows: the running coffee
// break or the durations to take one, the line on who sees it, and the
// schedule summary.
class BreakCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(bool showPresence READ showPresence WRITE setShowPresence NOTIFY changed)
    Q_PROPERTY(bool onBreak READ onBreak NOTIFY changed)
    Q_PROPERTY(QString breakLine READ breakLine NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString scheduleLine READ scheduleLine NOTIFY changed)
    Q_PROPERTY(QVariantList durations READ durations CONSTANT)
public:
    // The shared life and schedule unless others are given.
    explicit BreakCardModel(QObject *parent = nullptr);
    BreakCardModel(MascotLife *life, WorkScheduleStore *schedule, QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    bool showPresence() const { return m_showPresence; }
    void setShowPresence(bool v);

    bool onBreak() const;
    // "На перерыве до H:mm" in the local zone; empty when not on a break.
    QString breakLine() const;
    QString explanation() const;
    QString scheduleLine() const;
    // {minutes, label, symbol}: 15 (with the cup), 30 and 60.
    static QVariantList durations();

    Q_INVOKABLE void takeBreak(int minutes);
    Q_INVOKABLE void endBreak();

Q_SIGNALS:
    void changed();

private:
    QPointer<MascotLife> m_life;
    QPointer<WorkScheduleStore> m_schedule;
    QPointer<DunmarCloud> m_cloud;
    bool m_showPresence = true;
};

} // namespace dunmar
