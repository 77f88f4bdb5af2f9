#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class Navigation;
struct Meeting;
struct TaskItem;
class VoiceFlow;

// What the recording sheet shows and does: its pane by the flow's phase, the
// texts of the recording, processing, failure and result panes, and the
// actions of their controls.
class VoiceSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *flow READ flowObject WRITE setFlowObject NOTIFY changed)
    Q_PROPERTY(QObject *nav READ navObject WRITE setNavObject NOTIFY changed)
    Q_PROPERTY(QString pane READ pane NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QStringList counters READ counters NOTIFY changed)
    Q_PROPERTY(QString processingTitle READ processingTitle NOTIFY changed)
    Q_PROPERTY(QString processingSubtitle READ processingSubtitle NOTIFY changed)
    Q_PROPERTY(QString stopLabel READ stopLabel NOTIFY changed)
    Q_PROPERTY(QString stopMessage READ stopMessage NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList taskGroups READ taskGroups NOTIFY changed)
    Q_PROPERTY(double summaryDelay READ summaryDelay CONSTANT)
    Q_PROPERTY(QString taskCaption READ taskCaption NOTIFY changed)
    // Under the caption while the note gave no tasks, else empty.
    Q_PROPERTY(QString emptyTasksText READ emptyTasksText NOTIFY changed)
    Q_PROPERTY(QString statsLine READ statsLine NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    // The failure view's action: the speech model's offer ("Скачать модель
    // речи · 1,6 ГБ") when that model is what is missing, else empty; it
    // starts the download and opens the model's page.
    Q_PROPERTY(QString failureAction READ failureAction NOTIFY changed)
    // The plan result's preview of the stored meeting: {"subtitle", "title",
    // "summary", "stagesCaption", "stages": [{"number", "title", "goal",
    // "tasks", "urgent", "connector"}]}; empty when no stored meeting is found.
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY changed)
public:
    explicit VoiceSheetModel(QObject *parent = nullptr);

    QObject *flowObject() const;
    void setFlowObject(QObject *flow);
    QObject *navObject() const;
    void setNavObject(QObject *nav);

    QString pane() const; // "", "recording", "processing", "noteResult", "planResult", "failed"
    QString statusTitle() const;
    QStringList counters() const;
    QString processingTitle() const;
    QString processingSubtitle() const;
    QString stopLabel() const;
    QString stopMessage() const;
    QString summary() const;
    QVariantList taskGroups() const;
    double summaryDelay() const { return kSummaryDelay; }
    QString taskCaption() const;
    QString emptyTasksText() const;
    QString statsLine() const;
    QString addLabel() const;
    QString failureAction() const;
    QVariantMap plan() const;

    Q_INVOKABLE QString clockText() const;
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void mark();
    Q_INVOKABLE void stopAnalysis();
    Q_INVOKABLE void cancelAndClose();
    // Starts the speech model's download, closes the sheet and opens the
    // model's page; the kept recording is analysed once the model is ready.
    Q_INVOKABLE void runFailureAction();

    // The rules, open for the tests.
    // One row of the note's tasks: {"id", "title", "note", "suggested"
    // ("срок предложен" or empty), "repeat" (the rule's label or empty),
    // "priority" ("urgent", "important" or "later")}.
    static QVariantMap taskRow(const TaskItem &task);
    // When the note's parts come in, in seconds after the pane is built:
    // the summary, and a task row by its place in its day group and the
    // group's place (0.25 + 0.08 × (row + 2 × group)). taskGroups() gives
    // each row its "delay".
    static constexpr double kSummaryDelay = 0.15;
    static double rowDelay(int row, int group);
    static QString addLabelFor(int tasks, bool english);
    static QString fillerWord(int n, bool english);
    // "на компьютере" or "на своём сервере": where the words were made.
    static QString subtitleFor(double duration, bool ownServer);
    // "Совещание · 42:10 · 3 голоса · 12 задач в 4 этапах".
    static QString planSubtitle(const Meeting &meeting, bool english);

Q_SIGNALS:
    void changed();

private:
    void rewire();
    QPointer<VoiceFlow> m_flow;
    QPointer<Navigation> m_nav;
};

} // namespace dunmar
