#pragma once

#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"
#include "plans/PlanHost.h"
#include "meetings/MeetingStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class ClipPlayer;

// What a meeting's plan screen shows and does. It follows its own meeting
// in the store; a meeting that is gone sends the app back to the main screen.
class PlanScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_MOC_INCLUDE("tasks/TaskStore.h")
    Q_MOC_INCLUDE("voiceflow/VoiceFlow.h")
    Q_PROPERTY(dunmar::PlanHost *host READ host WRITE setHost NOTIFY storesChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY storesChanged)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders WRITE setReminders NOTIFY storesChanged)
    // The task list, whose tasks made from a plan task follow its tick.
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY storesChanged)
    Q_PROPERTY(dunmar::VoiceFlow *voice READ voice WRITE setVoice NOTIFY storesChanged)
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY storesChanged)
    // The width of the scrolling area: from 1000 on the wide layout.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    // Each {"tab", "label", "selected"}.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY layoutChanged)
    // The left column (wide) or the tab content (narrow): "plan", "summary", "text".
    Q_PROPERTY(QString content READ content NOTIFY layoutChanged)
    Q_PROPERTY(bool found READ found NOTIFY meetingChanged)
    Q_PROPERTY(bool analysed READ analysed NOTIFY meetingChanged)
    // "kindIcon", "kicker", "title", "analysingThis", "progressShown",
    // "progress", "progressText", "summary", "decisions", "questions",
    // "summaryCard", "speakers" (each {"id","name","color","percent","share"}),
    // "noStagesText", "hasStages", "wholePlanLabel", "wholePlanIcon", "busy", "canReanalyse",
    // the recorded-only card's "audioExists", "recordedTitle",
    // "recordedSubtitle", "busyNote", "listenLabel", "listenIcon".
    Q_PROPERTY(QVariantMap view READ view NOTIFY meetingChanged)
    // The plan tab's rows, one list for the screen's view: "top" (the
    // selection toggle or the no-stages text), per stage "s:<id>" (the stage's
    // row with "kind" "stage", "index", "number", "header", "title", "goal",
    // "done", "urgent", "current", "last", "inReminders", "bellLabel" and
    // "tasks", its count of tasks) and its tasks
    // "t:<id>" (taskRow with "kind" "task", "stage", "first", "last",
    // "stageDone", "stageLast", "open"), then "end" (the whole-plan button)
    // while there are stages.
    Q_PROPERTY(dunmar::KeyedListModel *planRows READ planRows CONSTANT)
    // Turns keyed by id: "name", "color", "time", "text", "marked".
    Q_PROPERTY(dunmar::KeyedListModel *transcript READ transcript CONSTANT)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY selectionChanged)
    Q_PROPERTY(QString delegateText READ delegateText NOTIFY selectionChanged)
    // What the share sheet is to offer now (a text or a file path); empty: no sheet.
    Q_PROPERTY(QVariantList shareItems READ shareItems NOTIFY shareChanged)
    Q_PROPERTY(QString shareSubject READ shareSubject NOTIFY shareChanged)
    // The deletion's confirmation is up.
    Q_PROPERTY(bool confirmDelete READ confirmDelete NOTIFY confirmDeleteChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY meetingChanged)
    // The tasks the assignment sheet is asked for: {"meetingID", "taskID", "more"}; empty when none.
    Q_PROPERTY(QVariantMap assignTarget READ assignTarget NOTIFY assignTargetChanged)
public:
    explicit PlanScreenModel(QObject *parent = nullptr);
    ~PlanScreenModel() override;

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    MeetingStore *meetings() const { return m_meetings; }
    void setMeetings(MeetingStore *meetings);
    TeamStore *team() const { return m_team; }
    void setTeam(TeamStore *team);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *reminders);
    TaskStore *tasks() const { return m_tasks; }
    void setTasks(TaskStore *tasks);
    VoiceFlow *voice() const { return m_voice; }
    void setVoice(VoiceFlow *voice);
    QString meetingId() const;
    void setMeetingId(const QString &id);
    double width() const { return m_width; }
    void setWidth(double width);
    // The player the recorded-only card uses (the shared one unless set).
    void setPlayer(ClipPlayer *player);

    static bool isWide(double width) { return width >= 1000; }
    bool wide() const { return isWide(m_width); }
    QVariantList segments() const;
    QString content() const;
    bool found() const;
    bool analysed() const;
    QVariantMap view() const { return m_view; }
    KeyedListModel *transcript() const { return m_transcript; }
    KeyedListModel *planRows() const { return m_planRows; }
    bool selecting() const { return m_selection.has_value(); }
    // The ids of this meeting's tasks, in plan order, that are ticked.
    QList<QUuid> selectedIds() const;
    int selectedCount() const { return int(selectedIds().size()); }
    QString selectionText() const;
    QString delegateText() const;
    QVariantMap assignTarget() const { return m_assignTarget; }
    PlanHost *host() const { return m_host; }
    void setHost(PlanHost *host);
    QVariantList shareItems() const { return m_shareItems; }
    QString shareSubject() const { return m_shareSubject; }
    bool confirmDelete() const { return m_confirmDelete; }
    QString deleteTitle() const;

    // "Удалить запись «<title>»?"
    static QString deleteTitleFor(const QString &title);
    // The people of the next meeting: the speakers' names in their order,
    // without the default voices ("Голос…", "Speaker …") and the user's own
    // ("Я", "Вы", "Me", "You"); exact comparisons, duplicates kept.
    static QStringList nextMeetingPeople(const QList<Speaker> &speakers);
    static QString nextMeetingTitle(const QString &title);

    Q_INVOKABLE void chooseTab(const QString &tab);
    Q_INVOKABLE void back();
    Q_INVOKABLE void toggleDone(const QString &taskId);
    Q_INVOKABLE void toggleTaskReminder(const QString &taskId);
    Q_INVOKABLE void toggleStageReminders(const QString &stageId);
    Q_INVOKABLE void toggleWholePlan();
    Q_INVOKABLE void deleteTask(const QString &taskId);
    Q_INVOKABLE void renameSpeaker(qint64 speaker, const QString &name);
    Q_INVOKABLE void toggleSelectionMode();
    // A task row's unfolding (its source and "Убрать из плана"), kept here so
    // that it outlives the row's delegate.
    Q_INVOKABLE void toggleUnfolded(const QString &taskId);
    Q_INVOKABLE void toggleSelected(const QString &taskId);
    Q_INVOKABLE void delegateSelection();
    Q_INVOKABLE void assign(const QString &taskId);
    Q_INVOKABLE void closeAssign();
    Q_INVOKABLE void endSelection(); // the assignment made from a selection ends it
    Q_INVOKABLE void analyze();
    // The action row: the share menu's items, the copy button, the
    // re-analysis and the deletion with its confirmation.
    Q_INVOKABLE void shareSummary();
    Q_INVOKABLE void writeLetter();
    Q_INVOKABLE void sharePDF();
    Q_INVOKABLE void scheduleNextMeeting();
    Q_INVOKABLE void copyPlan();
    Q_INVOKABLE void reanalyse();
    Q_INVOKABLE void askDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void deleteConfirmed();
    // The share sheet closed.
    Q_INVOKABLE void shareFinished();
    // Records more onto this meeting; the recording sheet opens once it records.
    Q_INVOKABLE void continueRecording();
    Q_INVOKABLE void listenRecording();
    // The card leaves: its recording stops when it was playing.
    Q_INVOKABLE void stopRecording();

Q_SIGNALS:
    void storesChanged();
    void layoutChanged();
    void meetingChanged();
    void selectionChanged();
    void assignTargetChanged();
    void shareChanged();
    void confirmDeleteChanged();

private:
    void rebuild();
    void refreshTranscript(const Meeting &m);
    // A change of the store redraws only when this meeting changed.
    void storeChanged();
    QVariantMap taskRow(const struct PlanTask &task, const Meeting &m) const;
    const Meeting *meeting() const;
    ClipPlayer &player() const;
    void setAssign(const QUuid &first, const QList<QUuid> &more);
    void share(const QVariantList &items, const QString &subject);
    void notice(const QString &icon, const QString &text);
    std::optional<qint64> remindMinutes() const;

    QPointer<PlanHost> m_host;
    QPointer<Navigation> m_nav;
    QPointer<MeetingStore> m_meetings;
    QPointer<TeamStore> m_team;
    QPointer<RemindersStore> m_reminders;
    QPointer<TaskStore> m_tasks;
    QPointer<VoiceFlow> m_voice;
    QPointer<ClipPlayer> m_player;
    QUuid m_id;
    std::optional<Meeting> m_shown; // the meeting as last drawn
    double m_width = 0;
    QVariantMap m_view;
    KeyedListModel *m_transcript;
    KeyedListModel *m_planRows;
    // What the transcript's rows and the speakers' shares were made of, and the shares.
    struct TranscriptOf {
        QList<Turn> turns;
        QList<Speaker> speakers;
        QVariantList speakerRows;
    };
    std::optional<TranscriptOf> m_transcriptOf;
    std::optional<QSet<QUuid>> m_selection;
    QSet<QUuid> m_unfolded;
    QVariantMap m_assignTarget;
    bool m_leaving = false;
    QVariantList m_shareItems;
    QString m_shareSubject;
    bool m_confirmDelete = false;
};

} // namespace dunmar
