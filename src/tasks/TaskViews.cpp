#include "tasks/TaskViews.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "projects/DetectLinks.h"
#include "tasks/DueLabels.h"
#include "tasks/StatusSender.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "team/TaskStatus.h"
#include "platform/WallTime.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>
#include "platform/Retarget.h"

namespace dunmar {

// ---- task row ----

QString TaskRow::sourceSymbol(TaskItem::Source source)
{
    switch (source) {
    case TaskItem::Source::Voice: return QStringLiteral("waveform");
    case TaskItem::Source::Notification: return QStringLiteral("bell.fill");
    case TaskItem::Source::Manual: return QStringLiteral("square.and.pencil");
    case TaskItem::Source::Reminder: return QStringLiteral("checklist");
    case TaskItem::Source::Delegated: return QStringLiteral("person.crop.circle.badge.checkmark");
    }
    return {};
}

bool TaskRow::mayOpen(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

QString TaskRow::chipText(const QString &link)
{
    // The host as written in the link; the whole link when it has none.
    static const QRegularExpression host(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://(?:[^@/?#]*@)?([^/?#:]+)"));
    const auto m = host.match(link);
    return m.hasMatch() && !m.captured(1).isEmpty() ? m.captured(1) : link;
}

QVariantMap TaskRow::describe(const TaskItem &t, bool doneShown, bool last)
{
    const bool hasNote = t.note && !t.note->isEmpty();
    const auto status = StatusMenu::current(t);
    QVariantList links;
    for (const QString &link : detectLinks(t.note.value_or(QString())))
        links << QVariantMap{{"url", link}, {"text", chipText(link)}};
    QString reminder;
    if (t.remindAt)
        reminder = shortDayTimeFormatter().format(*t.remindAt);
    return {
        {"id", t.id.toString(QUuid::WithoutBraces)},
        {"title", t.title},
        {"done", doneShown},
        {"last", last},
        {"fresh", t.isFresh},
        {"pinned", t.pinned.value_or(false)},
        {"priority", int(t.priority)},
        {"ringStrong", t.priority == TaskItem::Priority::Urgent},
        {"checkLabel", doneShown ? uiText("Снять отметку") : uiText("Отметить сделанным")},
        {"sourceSymbol", sourceSymbol(t.source)},
        {"sourceLabel", t.sourceLabel == QStringLiteral("Дунмар") ? uiText("Дунмар") : t.sourceLabel},
        {"hasNote", hasNote},
        {"note", t.note.value_or(QString())},
        {"suggested", t.dueSuggested},
        {"suggestedText", uiText("предложено")},
        {"repeatLabel", t.repeatRule ? t.repeatRule->label() : QString()},
        {"dateLabel", t.dueDate ? dueLabel(*t.dueDate) : t.due},
        {"reminderText", reminder},
        {"links", links},
        {"noDetails", hasNote ? QString() : uiText("Подробностей нет — только название.")},
        {"showStatusMenu", !doneShown && t.shareCode.has_value()},
        {"statusLabel", StatusMenu::label(status)},
        {"statusSymbol", StatusMenu::symbol(status)},
        {"statusAttention", StatusMenu::attention(status)},
    };
}

std::optional<TaskStatus> StatusMenu::current(const TaskItem &task)
{
    return task.shareState ? taskStatusFromRaw(*task.shareState) : std::nullopt;
}

QString StatusMenu::label(std::optional<TaskStatus> s)
{
    if (!s)
        return uiText("ответить");
    if (*s == TaskStatus::Postpone)
        return uiText("перенос");
    return taskStatusPhrase(*s);
}

QString StatusMenu::symbol(std::optional<TaskStatus> s)
{
    if (!s)
        return QStringLiteral("arrowshape.turn.up.left");
    switch (*s) {
    case TaskStatus::Accepted: return QStringLiteral("checkmark.circle");
    case TaskStatus::Working: return QStringLiteral("hammer");
    case TaskStatus::Help: return QStringLiteral("hand.raised");
    case TaskStatus::Postpone: return QStringLiteral("calendar.badge.clock");
    case TaskStatus::Done: return QStringLiteral("checkmark.circle.fill");
    }
    return {};
}

bool StatusMenu::attention(std::optional<TaskStatus> s)
{
    return s && taskStatusNeedsAttention(*s);
}

QList<TaskStatus> StatusMenu::offered()
{
    return {TaskStatus::Working, TaskStatus::Help, TaskStatus::Postpone};
}

QString StatusMenu::notice(TaskStatus s)
{
    return uiText("Отправителю: «") + taskStatusTitle(s) + QStringLiteral("»");
}

QString StatusMenu::notice(TaskStatus s, Delivery delivery)
{
    switch (delivery) {
    case Delivery::Sent:
        return notice(s);
    case Delivery::Failed:
        return uiText("Не отправлено: «%1» — сервер не ответил, ответ сохранён здесь").arg(taskStatusTitle(s));
    case Delivery::Local:
        break;
    }
    return uiText("Сохранено здесь: «%1» — сервер не настроен, отправителю ничего не ушло").arg(taskStatusTitle(s));
}

// ---- tasks tab ----

TasksTabModel::TasksTabModel(QObject *parent)
    : QObject(parent), m_sender(std::make_unique<CloudStatusSender>(nullptr)),
      m_rows(new KeyedListModel({QStringLiteral("section")}, this)),
      m_archiveRows(new KeyedListModel({QStringLiteral("section")}, this)), m_watch(new MomentWatch(this))
{
    connect(m_watch, &MomentWatch::reached, this, &TasksTabModel::refresh);
}

namespace {

// A task's row with its section's header.
QVariantMap inSection(QVariantMap row, const QVariantMap &section, bool first, qsizetype count)
{
    row.insert("section", section.value("title"));
    row.insert("sectionFirst", first);
    row.insert("count", QString::asprintf("%lld", qint64(count)));
    row.insert("colorRole", section.value("colorRole"));
    row.insert("pinSymbol", section.value("pinSymbol"));
    return row;
}

} // namespace

void TasksTabModel::rowsOf(const QString &title, const QList<TaskItem> &all, const QList<qsizetype> &at, RowList &list)
{
    QVariantMap section;
    for (qsizetype i = 0; i < at.size(); ++i) {
        const qsizetype place = at[i];
        const Seen &seen = m_seen[place];
        const QUuid &id = m_nextPlaceIds[place];
        if (m_met[seen.entry])
            continue; // an id met before in this list: its first row only
        m_met[seen.entry] = true;
        const bool shown = m_pending.contains(id) ? !seen.done : seen.done;
        const bool last = i + 1 == at.size();
        const bool first = i == 0;
        // A section keeps its title while the day is the same, so the task's
        // relative wording ("Завтра") stands too.
        const bool same = seen.unchanged && seen.shown == shown && seen.last == last && seen.section == title;
        if (same && seen.first == first && seen.count == at.size()) {
            // unchanged: the row is shared, so the list compares it at no cost
        } else {
            if (section.isEmpty())
                section = sectionMap(title, {});
            CachedTaskRow &c = m_rowCache[seen.entry];
            const TaskItem &t = all[place];
            // Only the section's size or first row changed: the task's own description stands.
            QVariantMap row = inSection(same ? c.row : TaskRow::describe(t, shown, last), section, first, at.size());
            QString key = row.value(QStringLiteral("id")).toString();
            c = CachedTaskRow{shown, last, first, at.size(), title, std::move(row), std::move(key), t};
            list.remade << list.entries.size();
        }
        ++m_rowsMet;
        list.entries << seen.entry;
        list.ids << id;
    }
}

void TasksTabModel::findRows(const QList<TaskItem> &all)
{
    m_nextPlaceIds = QList<QUuid>(all.size());
    m_nextPlaceEntries = QList<qsizetype>(all.size(), -1);
    m_seen = QList<Seen>(all.size());
    for (qsizetype place = 0; place < all.size(); ++place) {
        const TaskItem &t = all[place];
        Seen &seen = m_seen[place];
        seen.done = t.done;
        m_nextPlaceIds[place] = t.id;
        if (t.done)
            continue; // not among the open rows
        // Where the task stood at the last refresh, else by its id.
        qsizetype entry = place < m_placeIds.size() && m_placeIds[place] == t.id ? m_placeEntries[place]
                                                                                  : m_rowAt.value(t.id, -1);
        if (entry < 0) {
            entry = m_rowCache.size();
            if (m_freeRows.isEmpty())
                m_rowCache.emplace_back();
            else
                entry = m_freeRows.takeLast();
            m_rowAt.insert(t.id, entry);
        } else {
            const CachedTaskRow &c = std::as_const(m_rowCache)[entry];
            seen.unchanged = c.task == t;
            seen.shown = c.shown;
            seen.last = c.last;
            seen.first = c.first;
            seen.count = c.count;
            seen.section = c.section;
        }
        seen.entry = entry;
        m_nextPlaceEntries[place] = entry;
    }
    m_met = QList<bool>(m_rowCache.size(), false);
}

void TasksTabModel::show(const RowList &list)
{
    // The ids that kept their place at the front and the back; between them
    // the one change a single task makes: its row gone up or down.
    KeyedListModel *model = m_rows;
    QList<QUuid> &shownIds = m_shownIds;
    const QList<QUuid> &ids = list.ids;
    const qsizetype n = ids.size(), old = shownIds.size();
    qsizetype front = 0;
    while (front < n && front < old && shownIds[front] == ids[front])
        ++front;
    qsizetype back = 0;
    while (back < n - front && back < old - front && shownIds[old - 1 - back] == ids[n - 1 - back])
        ++back;
    const qsizetype span = n - front - back;
    const auto sameRun = [&](qsizetype have, qsizetype want, qsizetype length) {
        return std::equal(shownIds.begin() + have, shownIds.begin() + have + length, ids.begin() + want);
    };
    qsizetype from = -1, to = -1;
    if (span >= 2 && old - front - back == span) {
        const qsizetype end = front + span;
        if (shownIds[end - 1] == ids[front] && sameRun(front, front + 1, span - 1)) {
            from = end - 1;
            to = front;
        } else if (shownIds[front] == ids[end - 1] && sameRun(front + 1, front, span - 1)) {
            from = front;
            to = end - 1;
        }
    }
    const bool inPlace = span == 0 && old == n;
    if (model->count() == old && (inPlace || from >= 0)) {
        if (from >= 0)
            model->moveRow(int(from), int(to));
        for (qsizetype i : list.remade)
            model->replaceRow(int(i), m_rowCache[list.entries[i]].row);
    } else {
        QList<QVariantMap> rows;
        QStringList keys;
        rows.reserve(n);
        keys.reserve(n);
        for (qsizetype entry : list.entries) {
            rows << m_rowCache[entry].row;
            keys << m_rowCache[entry].key;
        }
        model->setUniqueRows(rows, keys);
    }
    shownIds = ids;
}

// The rows and the archive's count are made before `changed` is told: QML's
// bindings hear a signal before any connection does.
void TasksTabModel::refresh()
{
    refreshRows();
    Q_EMIT changed();
}

void TasksTabModel::refreshRows()
{
    m_rowsMet = 0;
    // Rows word their dates relative to today: a new day describes them anew.
    const QDate today = Clock::instance().localNow().date();
    if (today != m_rowsDay) {
        m_rowCache.clear();
        m_rowAt.clear();
        m_freeRows.clear();
        m_placeIds.clear();
        m_placeEntries.clear();
        m_rowsDay = today;
    }
    RowList open;
    QList<QVariantMap> archived; // at most a few: described anew each time
    static const QList<TaskItem> none;
    const QList<TaskItem> &all = m_store ? m_store->tasks() : none;
    findRows(all);
    if (m_store) {
        open.entries.reserve(all.size());
        open.ids.reserve(all.size());
        bool archiveSeen = false;
        for (const auto &sec : m_store->sectionsAt()) {
            if (sec.title != uiText("Сделано"))
                rowsOf(sec.title, all, sec.at, open);
            else if (!archiveSeen) {
                archiveSeen = true;
                m_archiveCount = int(sec.at.size());
                // The archive's rows only while it is open: it holds every task done.
                if (m_archiveOpen) {
                    const QVariantMap section = sectionMap(uiText("Архив · сделано"), {});
                    for (qsizetype i = 0; i < sec.at.size(); ++i) {
                        const TaskItem &t = all[sec.at[i]];
                        const bool shown = m_pending.contains(t.id) ? !t.done : t.done;
                        const bool last = i + 1 == sec.at.size();
                        archived << inSection(TaskRow::describe(t, shown, last), section, i == 0, sec.at.size());
                    }
                }
            }
        }
        if (!archiveSeen)
            m_archiveCount = 0;
    }
    m_placeIds = std::exchange(m_nextPlaceIds, {});
    m_placeEntries = std::exchange(m_nextPlaceEntries, {});
    m_seen.clear();
    // The rows of tasks gone (none when every cached row was met).
    if (m_rowsMet != m_rowAt.size()) {
        m_rowAt.removeIf([&](const auto &entry) {
            if (m_met[entry.value()])
                return false;
            m_rowCache[entry.value()] = CachedTaskRow();
            m_freeRows << entry.value();
            return true;
        });
    }
    show(open);
    m_archiveRows->setRows(archived);
    QList<QDateTime> moments;
    if (m_store)
        for (const TaskItem &t : m_store->tasks())
            if (!t.done && t.dueDate)
                moments << *t.dueDate;
    m_watch->watch(moments);
}

TasksTabModel::~TasksTabModel() = default;

DunmarCloud *TasksTabModel::cloud() const
{
    return m_cloud;
}

void TasksTabModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    m_sender = std::make_unique<CloudStatusSender>(cloud);
    Q_EMIT cloudChanged();
}

void TasksTabModel::setStatusSender(std::unique_ptr<StatusSender> sender)
{
    m_sender = std::move(sender);
}

void TasksTabModel::setStore(TaskStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &TaskStore::tasksChanged, this, &TasksTabModel::refresh);
    Q_EMIT storeChanged();
    refresh();
}

bool TasksTabModel::empty() const
{
    return !m_store || m_store->tasks().isEmpty();
}

QVariantMap TasksTabModel::sectionMap(const QString &title, const QList<TaskItem> &tasks) const
{
    QString role = QStringLiteral("muted");
    if (title == uiText("Закреплено"))
        role = QStringLiteral("accent");
    else if (title == uiText("Просрочено"))
        role = QStringLiteral("warning");
    QVariantList rows;
    for (int i = 0; i < tasks.size(); ++i) {
        const TaskItem &t = tasks[i];
        const bool shown = m_pending.contains(t.id) ? !t.done : t.done;
        rows << TaskRow::describe(t, shown, i == tasks.size() - 1);
    }
    return {{"title", title},
            {"count", QString::asprintf("%lld", qint64(tasks.size()))},
            {"pinSymbol", title == uiText("Закреплено")},
            {"colorRole", role},
            {"rows", rows}};
}

QVariantList TasksTabModel::sections() const
{
    QVariantList out;
    if (!m_store)
        return out;
    for (const auto &s : m_store->sections()) {
        if (s.title != uiText("Сделано"))
            out << sectionMap(s.title, s.tasks);
    }
    return out;
}

bool TasksTabModel::hasArchive() const
{
    return archiveCount() > 0;
}

int TasksTabModel::archiveCount() const
{
    return m_store ? m_archiveCount : 0;
}

QVariantMap TasksTabModel::archive() const
{
    if (!m_store)
        return {};
    for (const auto &s : m_store->sections()) {
        if (s.title == uiText("Сделано"))
            return sectionMap(uiText("Архив · сделано"), s.tasks);
    }
    return {};
}

void TasksTabModel::setArchiveOpen(bool open)
{
    if (m_archiveOpen == open)
        return;
    m_archiveOpen = open;
    refreshRows();
    Q_EMIT archiveOpenChanged();
}

QString TasksTabModel::doneKey() const
{
    QString key;
    if (m_store) {
        for (const TaskItem &t : m_store->tasks())
            key += t.done ? QLatin1Char('1') : QLatin1Char('0');
    }
    return key;
}

void TasksTabModel::toggleDone(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    m_pending.insert(uuid);
    refresh();
    // The check shows at once; the store flips a moment later, also when the tab is gone.
    QPointer<TasksTabModel> self(this);
    QPointer<TaskStore> store(m_store);
    Clock::instance().schedule(toggleDelayMs, [self, store, uuid] {
        if (store)
            store->toggle(uuid);
        if (self) {
            self->m_pending.remove(uuid);
            self->refresh();
        }
    });
}

void TasksTabModel::togglePin(const QString &id)
{
    if (m_store)
        m_store->togglePin(QUuid::fromString(id));
}

void TasksTabModel::remove(const QString &id)
{
    if (!m_store)
        return;
    if (const auto t = m_store->task(QUuid::fromString(id)))
        m_store->remove(*t);
}

bool TasksTabModel::openLink(const QString &link)
{
    const QUrl url(link);
    if (!TaskRow::mayOpen(url))
        return false;
    return QDesktopServices::openUrl(url);
}

void TasksTabModel::reportStatus(const QString &id, int status)
{
    if (!m_store || status < 0 || status > int(TaskStatus::Done))
        return;
    const auto t = m_store->task(QUuid::fromString(id));
    if (!t || !t->shareCode)
        return;
    const TaskStatus s = TaskStatus(status);
    // Kept here in any case; the notice tells what became of it.
    m_store->setShareState(t->id, taskStatusRaw(s));
    QCoro::connect(deliver(*t->shareCode, s), this, [] {});
}

QCoro::Task<> TasksTabModel::deliver(QString shareCode, TaskStatus status)
{
    QPointer<TasksTabModel> self(this);
    const QString raw = taskStatusRaw(status);
    if (!m_sender || !m_sender->configured()) {
        Q_EMIT statusReported(shareCode, raw, StatusMenu::notice(status, StatusMenu::Delivery::Local));
        co_return;
    }
    const bool taken = co_await m_sender->send(shareCode, raw);
    if (!self)
        co_return;
    Q_EMIT statusReported(shareCode, raw, StatusMenu::notice(status, taken ? StatusMenu::Delivery::Sent : StatusMenu::Delivery::Failed));
}

// ---- flow row ----

QSizeF FlowRow::sizeThatFits(const QList<Child> &children, qreal W, qreal spacing, qreal lineSpacing)
{
    qreal x = 0, y = 0, h = 0, w = 0;
    for (const Child &c : children) {
        QSizeF size = c.ideal;
        if (std::isfinite(W) && size.width() > W && c.atWidth)
            size = c.atWidth(W);
        if (x > 0 && x + size.width() > W + 0.5) {
            y += h + lineSpacing;
            x = 0;
            h = 0;
        }
        x += size.width() + spacing;
        w = std::max(w, x - spacing);
        h = std::max(h, size.height());
    }
    return {std::min(W, w), y + h};
}

QList<QRectF> FlowRow::place(const QList<Child> &children, const QRectF &bounds, qreal spacing, qreal lineSpacing)
{
    QList<QRectF> out;
    qreal x = bounds.left(), y = bounds.top(), h = 0;
    for (const Child &c : children) {
        QSizeF size = c.ideal;
        if (std::isfinite(bounds.width()) && bounds.width() < size.width() && c.atWidth)
            size = c.atWidth(bounds.width());
        if (x > bounds.left() && x + size.width() > bounds.right() + 0.5) {
            y += h + lineSpacing;
            x = bounds.left();
            h = 0;
        }
        out << QRectF(QPointF(x, y), size);
        h = std::max(h, size.height());
        x += size.width() + spacing;
    }
    return out;
}

FlowRow::FlowRow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void FlowRow::setSpacing(qreal v)
{
    if (qFuzzyCompare(m_spacing, v))
        return;
    m_spacing = v;
    polish();
    Q_EMIT layoutChanged();
}

void FlowRow::setLineSpacing(qreal v)
{
    if (qFuzzyCompare(m_lineSpacing, v))
        return;
    m_lineSpacing = v;
    polish();
    Q_EMIT layoutChanged();
}

void FlowRow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

QList<FlowRow::Child> FlowRow::measure(const QList<QQuickItem *> &items) const
{
    QList<Child> out;
    for (QQuickItem *item : items) {
        Child c;
        c.ideal = QSizeF(item->implicitWidth(), item->implicitHeight());
        c.atWidth = [item](qreal width) {
            item->setWidth(width);
            return QSizeF(width, item->implicitHeight());
        };
        out << c;
    }
    return out;
}

void FlowRow::updatePolish()
{
    QList<QQuickItem *> items;
    for (QQuickItem *item : childItems()) {
        if (item->isVisible())
            items << item;
    }
    const QList<Child> children = measure(items);
    const qreal available = widthValid() ? width() : std::numeric_limits<qreal>::infinity();
    const QRectF bounds(0, 0, available, std::numeric_limits<qreal>::infinity());
    const QList<QRectF> rects = place(children, bounds, m_spacing, m_lineSpacing);
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setPosition(rects[i].topLeft());
        items[i]->setSize(rects[i].size());
    }
    const QSizeF wanted = sizeThatFits(children, std::numeric_limits<qreal>::infinity(), m_spacing, m_lineSpacing);
    setImplicitWidth(wanted.width());
    setImplicitHeight(sizeThatFits(children, available, m_spacing, m_lineSpacing).height());
}

// ---- empty card ----

bool EmptyCardModel::showsMascotFor(const QVariant &style)
{
    return !(style.typeId() == QMetaType::QString && style.toString() == QLatin1String("none"));
}

bool EmptyCardModel::showsMascot() const
{
    return showsMascotFor(SettingsSuite::standard()->value(QStringLiteral("mascotStyle")));
}


// ---- work schedule editor ----

WorkScheduleEditorModel::WorkScheduleEditorModel(QObject *parent) : WorkScheduleEditorModel(WorkScheduleStore::shared(), parent) {}

WorkScheduleEditorModel::WorkScheduleEditorModel(WorkScheduleStore *store, QObject *parent) : QObject(parent), m_store(store)
{
    if (m_store)
        connect(m_store, &WorkScheduleStore::scheduleChanged, this, &WorkScheduleEditorModel::changed);
}

int WorkScheduleEditorModel::shownPreset() const
{
    if (m_custom || !m_store)
        return int(WorkSchedule::Preset::Custom);
    return int(WorkSchedule::preset(m_store->schedule().days));
}

QVariantList WorkScheduleEditorModel::presets() const
{
    QVariantList out;
    for (WorkSchedule::Preset p : WorkSchedule::allPresets())
        out << QVariantMap{{"preset", int(p)}, {"title", WorkSchedule::presetTitle(p)}, {"selected", int(p) == shownPreset()}};
    return out;
}

QVariantList WorkScheduleEditorModel::days() const
{
    QVariantList out;
    for (int day : {2, 3, 4, 5, 6, 7, 1}) {
        const QString name = WorkSchedule::weekdayShort(day);
        QStringList words = name.split(QLatin1Char(' '));
        for (QString &w : words)
            w = w.left(1).toUpper() + w.mid(1);
        out << QVariantMap{{"day", day},
                           {"label", words.join(QLatin1Char(' '))},
                           {"accessible", name},
                           {"on", m_store && m_store->schedule().days.contains(day)}};
    }
    return out;
}

QString WorkScheduleEditorModel::summary() const
{
    if (!m_store)
        return {};
    const WorkSchedule &s = m_store->schedule();
    return WorkSchedule::daysText(s.days) + QStringLiteral(", ") + WorkSchedule::clockText(s.start) + QChar(0x2013)
           + WorkSchedule::clockText(s.end);
}

int WorkScheduleEditorModel::start() const
{
    return m_store ? m_store->schedule().start : 0;
}

int WorkScheduleEditorModel::end() const
{
    return m_store ? m_store->schedule().end : 0;
}

QVariantList WorkScheduleEditorModel::times()
{
    QVariantList out;
    for (bool start : {true, false}) {
        const QString title = start ? uiText("Начало работы") : uiText("Конец работы");
        out << QVariantMap{{"icon", start ? QStringLiteral("sunrise") : QStringLiteral("sunset")},
                           {"title", title},
                           {"start", start},
                           {"hoursName", uiText("%1, часы").arg(title)},
                           {"minutesName", uiText("%1, минуты").arg(title)}};
    }
    return out;
}

QVariantMap WorkScheduleEditorModel::colorsFor(bool plain)
{
    const auto rgb = [](int r, int g, int b) { return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0')); };
    if (plain)
        return {{"caption", rgb(103, 113, 135)},  {"cardFill", rgb(11, 16, 27)},     {"cardBorder", rgb(35, 44, 61)},
                {"divider", rgb(220, 230, 251)},  {"icon", rgb(136, 168, 236)},      {"body", rgb(205, 213, 227)},
                {"accent", rgb(92, 134, 216)},    {"chipTextOn", rgb(221, 231, 251)}, {"chipTextOff", rgb(134, 145, 166)},
                {"chipFillOn", rgb(24, 36, 65)},  {"chipBorderOff", rgb(52, 64, 90)}};
    return {{"caption", rgb(117, 121, 140)},  {"cardFill", rgb(18, 19, 27)},      {"cardBorder", rgb(41, 43, 49)},
            {"divider", rgb(233, 233, 237)},  {"icon", rgb(181, 171, 252)},       {"body", rgb(207, 211, 229)},
            {"accent", rgb(145, 132, 217)},   {"chipTextOn", rgb(231, 229, 254)}, {"chipTextOff", rgb(147, 151, 171)},
            {"chipFillOn", rgb(43, 39, 65)},  {"chipBorderOff", rgb(63, 66, 77)}};
}

QVariantMap WorkScheduleEditorModel::colors() const
{
    return colorsFor(!EmptyCardModel::showsMascotFor(SettingsSuite::standard()->value(QStringLiteral("mascotStyle"))));
}

QString WorkScheduleEditorModel::pickerLocale() const
{
    return appLanguageIsEnglish() ? QStringLiteral("en_US") : QStringLiteral("ru_RU");
}

bool WorkScheduleEditorModel::selectPreset(int preset)
{
    if (!m_store)
        return false;
    const auto days = WorkSchedule::presetDays(WorkSchedule::Preset(preset));
    if (days) {
        m_custom = false;
        m_store->apply(*days, m_store->schedule().start, m_store->schedule().end);
    } else {
        m_custom = true;
    }
    Q_EMIT changed();
    return true;
}

bool WorkScheduleEditorModel::toggleDay(int day)
{
    if (!m_store)
        return false;
    QSet<int> days = m_store->schedule().days;
    if (days.contains(day) && days.size() == 1)
        return false;
    if (days.contains(day))
        days.remove(day);
    else
        days.insert(day);
    m_custom = WorkSchedule::preset(days) == WorkSchedule::Preset::Custom;
    m_store->apply(days, m_store->schedule().start, m_store->schedule().end);
    Q_EMIT changed();
    return true;
}

void WorkScheduleEditorModel::setStart(int minutes)
{
    if (m_store)
        m_store->apply(m_store->schedule().days, minutes, m_store->schedule().end);
}

void WorkScheduleEditorModel::setEnd(int minutes)
{
    if (m_store)
        m_store->apply(m_store->schedule().days, m_store->schedule().start, minutes);
}

int WorkScheduleEditorModel::minutesOf(const QDateTime &picked)
{
    const QTime t = picked.toTimeZone(Clock::instance().timeZone()).time();
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

QDateTime WorkScheduleEditorModel::pickerMoment(int minutes)
{
    const int m = std::clamp(minutes, 0, 24 * 60 - 1);
    return wallTime(Clock::instance().localNow().date(), QTime(m / 60, m % 60));
}

} // namespace dunmar
