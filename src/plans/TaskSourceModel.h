#pragma once

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "plans/QuoteLocator.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class ClipPlayer;

// The source block of an unfolded task row: the detail, the remark the task
// came from and the button that plays that place of the recording, first
// searching the exact place in a short excerpt.
class TaskSourceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY changed)
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool noteShown READ noteShown NOTIFY changed)
    Q_PROPERTY(bool hasTurn READ hasTurn NOTIFY changed)
    Q_PROPERTY(QString speakerName READ speakerName NOTIFY changed)
    Q_PROPERTY(QVariant speakerColor READ speakerColor NOTIFY changed)
    Q_PROPERTY(QString time READ time NOTIFY changed)
    Q_PROPERTY(QString quote READ quote NOTIFY changed)
    Q_PROPERTY(bool canListen READ canListen NOTIFY changed)
    Q_PROPERTY(bool finding READ finding NOTIFY changed)
    Q_PROPERTY(QString listenIcon READ listenIcon NOTIFY changed)
    Q_PROPERTY(QString listenText READ listenText NOTIFY changed)
public:
    explicit TaskSourceModel(QObject *parent = nullptr);
    ~TaskSourceModel() override;

    // Main thread, at each search: the recogniser of excerpts, or none (no
    // speech model ready), and then the estimated window plays.
    using RecogniserSource = std::function<QCoro::Task<quoteLocator::Recogniser>()>;
    static void setRecogniserSource(RecogniserSource source);
    // A fixed recogniser (tests); none clears the source.
    static void setRecogniser(quoteLocator::Recogniser recogniser);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    MeetingStore *meetings() const { return m_meetings; }
    void setMeetings(MeetingStore *meetings);
    QString meetingId() const;
    void setMeetingId(const QString &id);
    QString taskId() const;
    void setTaskId(const QString &id);
    void setPlayer(ClipPlayer *player);
    // Where excerpts are written; the private scratch folder unless set.
    void setScratchFolder(const QString &folder) { m_folder = folder; }

    QString detail() const;
    bool noteShown() const;
    bool hasTurn() const { return turn().has_value(); }
    QString speakerName() const;
    QVariant speakerColor() const;
    QString time() const;
    QString quote() const;
    bool canListen() const;
    bool finding() const { return m_finding; }
    QString listenIcon() const;
    QString listenText() const;
    std::optional<quoteLocator::Window> exact() const { return m_exact; }
    quoteLocator::Window window() const;

    Q_INVOKABLE void listen();

Q_SIGNALS:
    void changed();

private:
    const Meeting *meeting() const;
    std::optional<PlanTask> task() const;
    std::optional<struct Turn> turn() const;
    QString audioPath() const;
    ClipPlayer &player() const;
    void play(const quoteLocator::Window &w);
    void search(quoteLocator::Recogniser recognise, const QString &quote, const QString &recording, double start,
                double end);
    void found(const std::optional<quoteLocator::Window> &place);

    QPointer<Navigation> m_nav;
    QPointer<MeetingStore> m_meetings;
    QPointer<ClipPlayer> m_player;
    QUuid m_meetingId;
    QUuid m_taskId;
    QString m_folder;
    std::optional<quoteLocator::Window> m_exact;
    bool m_finding = false;
    // The task's turn as last looked up, with the record's revision then.
    struct TurnAt {
        quint64 revision = 0;
        QUuid task;
        std::optional<qsizetype> index;
    };
    mutable std::optional<TurnAt> m_turnAt;
};

} // namespace dunmar
