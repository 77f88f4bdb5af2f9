#pragma once

#include "mascot/LifeFigureModel.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "mascot/MascotLook.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// What the sidebar corner shows of the mascot's day: its line or the
// stage's, the figure's mood and place, the nightcap, the sleep marks, the
// cups, the visitor and, while the mascot is away, the plate. The corner's
// view draws these and passes back the tap, a reply and its figure's place.
//   SidebarMascotModel { voiceBusy: app.voice ? app.voice.busy : false }
class SidebarMascotModel : public LifeFigureModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool voiceBusy READ voiceBusy WRITE setVoiceBusy NOTIFY changed)
    Q_PROPERTY(QString shownLine READ shownLine NOTIFY changed)
    Q_PROPERTY(bool lineShown READ lineShown NOTIFY changed)
    // The shown line, or the last one while the bubble fades out.
    Q_PROPERTY(QString bubbleText READ bubbleText NOTIFY changed)
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    Q_PROPERTY(bool sleepyNow READ sleepyNow NOTIFY changed)
    Q_PROPERTY(QString figureMood READ figureMood NOTIFY changed)
    Q_PROPERTY(bool away READ away NOTIFY changed)
    Q_PROPERTY(QString plateReason READ plateReason NOTIFY changed)
    Q_PROPERTY(QDateTime plateUntil READ plateUntil NOTIFY changed)
    Q_PROPERTY(bool figureOut READ figureOut NOTIFY changed)
    Q_PROPERTY(bool figureHidden READ figureHidden NOTIFY changed)
    Q_PROPERTY(bool walkerHasIt READ walkerHasIt NOTIFY changed)
    Q_PROPERTY(bool nightcapShown READ nightcapShown NOTIFY changed)
    Q_PROPERTY(bool cupsShown READ cupsShown NOTIFY changed)
    Q_PROPERTY(bool secondCup READ secondCup NOTIFY changed)
    Q_PROPERTY(bool visitorShown READ visitorShown NOTIFY changed)
    Q_PROPERTY(bool visitorCup READ visitorCup NOTIFY changed)
public:
    // How far the figure slides while it steps out, in points.
    static constexpr double stepOut = 280;

    // What the corner reads.
    struct Inputs {
        bool shown = true;      // mascots are shown
        bool away = false;
        std::optional<QString> awayReason; // "coffee" or "sleep"
        std::optional<QDateTime> awayUntil;
        std::optional<QString> line;
        bool stageTalking = false;
        int stageSpeaker = 0;
        std::optional<QString> stageLine;
        bool dozing = false;
        bool night = false;
        bool flirting = false;
        std::optional<MascotMood> mood;
        bool voiceBusy = false;
        bool stepping = false;
        bool leavingTogether = false;
        bool walking = false;   // the walk is set
        int cups = 0;
        bool partner = false;
        bool nightcap = false;
    };
    // What it shows.
    struct Corner {
        std::optional<QString> shownLine;
        bool sleepyNow = false;
        MascotMood mood = MascotMood::Idle;
        bool away = false;
        QString plateReason;    // "coffee" or "sleep"
        QDateTime plateUntil;
        bool figureOut = false;     // slid right by stepOut
        bool figureHidden = false;  // drawn at opacity 0
        bool walkerHasIt = false;   // the coffee walker draws the figure
        bool nightcap = false;
        bool cups = false;
        bool secondCup = false;
        bool visitor = false;
        bool visitorCup = false;
    };
    static Corner corner(const Inputs &in, const QDateTime &now);

    explicit SidebarMascotModel(QObject *parent = nullptr);

    bool voiceBusy() const { return m_voiceBusy; }
    void setVoiceBusy(bool busy);

    Inputs inputs() const;
    Corner now() const { return m_corner; }

    QString shownLine() const { return m_corner.shownLine.value_or(QString()); }
    bool lineShown() const { return m_corner.shownLine.has_value(); }
    QString bubbleText() const { return m_bubbleText; }
    QVariantList choices() const;
    bool sleepyNow() const { return m_corner.sleepyNow; }
    QString figureMood() const { return rawName(m_corner.mood); }
    bool away() const { return m_corner.away; }
    QString plateReason() const { return m_corner.plateReason; }
    QDateTime plateUntil() const { return m_corner.plateUntil; }
    bool figureOut() const { return m_corner.figureOut; }
    bool figureHidden() const { return m_corner.figureHidden; }
    bool walkerHasIt() const { return m_corner.walkerHasIt; }
    bool nightcapShown() const { return m_corner.nightcap; }
    bool cupsShown() const { return m_corner.cups; }
    bool secondCup() const { return m_corner.secondCup; }
    bool visitorShown() const { return m_corner.visitor; }
    bool visitorCup() const { return m_corner.visitorCup; }

    // The corner came on screen: the life's clock starts (once a process).
    Q_INVOKABLE void appeared();
    // A tap on the figure.
    Q_INVOKABLE void poke();
    Q_INVOKABLE void choose(const QString &id);

private:
    QList<void (MascotLife::*)()> lifeSignals() const override;
    void update() override;
    void writeCenter(const QPointF &center) override;

    bool m_voiceBusy = false;
    Corner m_corner;
    QString m_bubbleText;
};

} // namespace dunmar
