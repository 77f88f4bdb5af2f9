#pragma once

#include "kit/KeyedListModel.h"
#include "cloud/DunmarCloud.h"
#include "tasks/TaskItem.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace dunmar {

class MomentWatch;
class StatusSender;
class TaskStore;
class WorkScheduleStore;
enum class TaskStatus;

// What one task row shows: every decision of the row and its status menu.
namespace TaskRow {
QString sourceSymbol(TaskItem::Source source);
QVariantMap describe(const TaskItem &task, bool doneShown, bool last);
// Only links with these schemes open from a task's note.
bool mayOpen(const QUrl &url);
QString chipText(const QString &link);
} // namespace TaskRow

namespace StatusMenu {
std::optional<TaskStatus> current(const TaskItem &task);
QString label(std::optional<TaskStatus> status);
QString symbol(std::optional<TaskStatus> status);
bool attention(std::optional<TaskStatus> status);
QList<TaskStatus> offered();
QString notice(TaskStatus status);
// The notice once the answer's fate is known: taken by the back end, not
// taken, or kept here because no back end is set up.
enum class Delivery { Sent, Failed, Local };
QString notice(TaskStatus status, Delivery delivery);
} // namespace StatusMenu

// One described row and what it was described from.
struct CachedTaskRow {
    bool shown = false;
    bool last = false;
    bool first = false;
    qsizetype count = 0;
    QString section;
    QVariantMap row;
    QString key; // the row's "id"
    TaskItem task;
};

// The state and actions of the tasks tab.
class TasksTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::TaskStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool hasArchive READ hasArchive NOTIFY changed)
    Q_PROPERTY(int archiveCount READ archiveCount NOTIFY changed)
    Q_PROPERTY(QVariantMap archive READ archive NOTIFY changed)
    Q_PROPERTY(bool archiveOpen READ archiveOpen WRITE setArchiveOpen NOTIFY archiveOpenChanged)
    Q_PROPERTY(QString doneKey READ doneKey NOTIFY changed)
    // The open sections' rows and the archive's, one list each, keyed by task id;
    // each row carries its section's header ("section", "sectionFirst", "count", …).
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(dunmar::KeyedListModel *archiveRows READ archiveRows CONSTANT)
    // The back end that takes answers to the senders of shared tasks.
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY cloudChanged)
public:
    explicit TasksTabModel(QObject *parent = nullptr);
    ~TasksTabModel() override;
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    void setStatusSender(std::unique_ptr<StatusSender> sender);

    TaskStore *store() const { return m_store; }
    void setStore(TaskStore *store);
    bool empty() const;
    QVariantList sections() const;
    bool hasArchive() const;
    int archiveCount() const;
    QVariantMap archive() const;
    bool archiveOpen() const { return m_archiveOpen; }
    void setArchiveOpen(bool open);
    QString doneKey() const;
    bool isPending(const QUuid &id) const { return m_pending.contains(id); }
    KeyedListModel *rows() const { return m_rows; }
    KeyedListModel *archiveRows() const { return m_archiveRows; }

    Q_INVOKABLE void toggleDone(const QString &id);
    Q_INVOKABLE void togglePin(const QString &id);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE bool openLink(const QString &link);
    // A status reported to the sender of a shared task (working, help, postpone).
    Q_INVOKABLE void reportStatus(const QString &id, int status);

    static constexpr qint64 toggleDelayMs = 480;

Q_SIGNALS:
    void storeChanged();
    void changed();
    void archiveOpenChanged();
    void cloudChanged();
    // The answer's fate is known: the view shows the notice.
    void statusReported(const QString &shareCode, const QString &raw, const QString &notice);

private:
    QVariantMap sectionMap(const QString &title, const QList<TaskItem> &tasks) const;
    void refresh();
    void refreshRows();
    // One list as a refresh makes it: its rows as places in m_rowCache, their
    // task ids, and where in the list the rows described anew stand.
    struct RowList {
        QList<qsizetype> entries;
        QList<QUuid> ids;
        QList<qsizetype> remade;
    };
    // The rows of one section: the tasks of `all` at the places `at`; cached
    // rows are reused while their task is the same.
    void rowsOf(const QString &title, const QList<TaskItem> &all, const QList<qsizetype> &at, RowList &list);
    // Each open task's cached row (made empty for a new task) and whether
    // the task is as that row saw it, read in the store's order.
    void findRows(const QList<TaskItem> &all);
    // Brings the open rows from the ids they show to the list's.
    void show(const RowList &list);
    QCoro::Task<> deliver(QString shareCode, TaskStatus status);

    // Row maps as last described, reused while nothing about them changed.
    // One array, so that a pass over 10 000 unchanged rows reads memory in
    // order; found by task id.
    QList<CachedTaskRow> m_rowCache;
    QHash<QUuid, qsizetype> m_rowAt; // task id: its place in m_rowCache
    QList<qsizetype> m_freeRows;     // places of tasks gone, for new ones
    qsizetype m_rowsMet = 0;         // cached rows met by this refresh
    // By place in the store's list at the last refresh: the task's id and its
    // cached row (-1: none), so that a task that kept its place needs no look-up.
    QList<QUuid> m_placeIds;
    QList<qsizetype> m_placeEntries;
    QList<QUuid> m_nextPlaceIds; // the same, made by the refresh under way
    QList<qsizetype> m_nextPlaceEntries;
    // What the refresh under way read of each task and its cached row, by
    // place, in the store's order: a row that stands needs neither read again.
    struct Seen {
        qsizetype entry = -1; // in m_rowCache; -1: a task done
        qsizetype count = 0;  // the cached row's section size
        QStringView section;  // the cached row's section title
        bool unchanged = false; // the task is as the cached row saw it
        bool done = false;      // the task's
        bool shown = false;     // the cached row's
        bool last = false;
        bool first = false;
    };
    QList<Seen> m_seen;
    QList<bool> m_met; // by entry: met by the refresh under way
    QList<QUuid> m_shownIds; // the task of each open row shown
    QDate m_rowsDay; // the day the cached rows were described on

    QPointer<DunmarCloud> m_cloud;
    std::unique_ptr<StatusSender> m_sender;

    KeyedListModel *m_rows;        // child
    KeyedListModel *m_archiveRows; // child
    MomentWatch *m_watch;          // child: due moments and midnight redraw the sections
    QPointer<TaskStore> m_store;
    QSet<QUuid> m_pending; // tapped, not yet flipped by the store
    bool m_archiveOpen = false;
    int m_archiveCount = 0; // of the last refresh
};

// Places its children left to right, wrapping onto further lines.
class FlowRow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY layoutChanged)
public:
    struct Child {
        QSizeF ideal;
        std::function<QSizeF(qreal width)> atWidth; // measured with a width proposed
    };
    // The size wanted for a proposed width (infinity: none proposed).
    static QSizeF sizeThatFits(const QList<Child> &children, qreal width, qreal spacing, qreal lineSpacing);
    static QList<QRectF> place(const QList<Child> &children, const QRectF &bounds, qreal spacing, qreal lineSpacing);

    explicit FlowRow(QQuickItem *parent = nullptr);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal v);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal v);

Q_SIGNALS:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QList<Child> measure(const QList<QQuickItem *> &items) const;
    qreal m_spacing = 8;
    qreal m_lineSpacing = 8;
};

// Whether the empty card shows the mascot (any style but "none").
class EmptyCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsMascot READ showsMascot CONSTANT)
public:
    using QObject::QObject;
    bool showsMascot() const;
    static bool showsMascotFor(const QVariant &style);
};

// The decisions of the work schedule editor.
class WorkScheduleEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(int start READ start NOTIFY changed)
    Q_PROPERTY(int end READ end NOTIFY changed)
    // The start and the end of the day, each with its hour and minute fields:
    // {icon, title, start, hoursName, minutesName}.
    Q_PROPERTY(QVariantList times READ times CONSTANT)
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(QString pickerLocale READ pickerLocale CONSTANT)
public:
    explicit WorkScheduleEditorModel(QObject *parent = nullptr);
    explicit WorkScheduleEditorModel(WorkScheduleStore *store, QObject *parent = nullptr);

    int shownPreset() const;
    QVariantList presets() const;
    QVariantList days() const;
    QString summary() const;
    int start() const;
    int end() const;
    static QVariantList times();
    QVariantMap colors() const;
    static QVariantMap colorsFor(bool plain);
    QString pickerLocale() const;
    bool custom() const { return m_custom; }

    // Each answers whether the tap plays the selection haptic.
    Q_INVOKABLE bool selectPreset(int preset);
    Q_INVOKABLE bool toggleDay(int day);
    Q_INVOKABLE void setStart(int minutes);
    Q_INVOKABLE void setEnd(int minutes);
    // Minutes from midnight of a moment the time picker gives.
    Q_INVOKABLE static int minutesOf(const QDateTime &picked);
    Q_INVOKABLE static QDateTime pickerMoment(int minutes);

Q_SIGNALS:
    void changed();

private:
    QPointer<WorkScheduleStore> m_store;
    bool m_custom = false;
};

} // namespace dunmar
