#include "reminders/RemindersTabModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "llm/TextModel.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"
#include "kit/CommandListener.h"
#include "reminders/DictationPolish.h"
#include "reminders/ReminderRow.h"
#include "reminders/RemindersStore.h"

#include <QVariantMap>

namespace dunmar {

namespace {

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && (text.at(a) == u' ' || text.at(a) == u'\t'))
        ++a;
    while (b > a && (text.at(b - 1) == u' ' || text.at(b - 1) == u'\t'))
        --b;
    return text.mid(a, b - a);
}

QVariantMap chip(const char *icon, const QString &text, const char *style)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("text"), text},
            {QStringLiteral("style"), QString::fromLatin1(style)}};
}

} // namespace

RemindersTabModel::RemindersTabModel(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({QStringLiteral("section")}, this)),
      m_archiveRows(new KeyedListModel({QStringLiteral("section")}, this)), m_watch(new MomentWatch(this))
{
    connect(this, &RemindersTabModel::listChanged, this, &RemindersTabModel::refreshRows);
    connect(m_watch, &MomentWatch::reached, this, &RemindersTabModel::listChanged);
    setListener(new CommandListener(this));
    connect(this, &RemindersTabModel::inputChanged, this, &RemindersTabModel::fieldChanged);
    connect(this, &RemindersTabModel::polishingChanged, this, &RemindersTabModel::fieldChanged);
    connect(this, &RemindersTabModel::listenerChanged, this, &RemindersTabModel::fieldChanged);
}

RemindersTabModel::~RemindersTabModel() = default;

void RemindersTabModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void RemindersTabModel::setTasks(TaskStore *tasks)
{
    if (m_tasks == tasks)
        return;
    m_tasks = tasks;
    Q_EMIT appChanged();
}

void RemindersTabModel::setPeople(QObject *people)
{
    if (m_people == people)
        return;
    m_people = people;
    Q_EMIT appChanged();
}

void RemindersTabModel::setStore(RemindersStore *store)
{
    if (m_store == store)
        return;
    for (auto &c : m_storeLink)
        disconnect(c);
    m_store = store;
    if (RemindersStore *s = store) {
        m_storeLink[0] = connect(s, &RemindersStore::itemsChanged, this, &RemindersTabModel::listChanged);
        m_storeLink[1] = connect(s, &RemindersStore::pinnedChanged, this, &RemindersTabModel::listChanged);
        m_storeLink[2] = connect(s, &RemindersStore::accessChanged, this, &RemindersTabModel::listChanged);
        connect(s, &RemindersStore::loadedChanged, this, &RemindersTabModel::listChanged, Qt::UniqueConnection);
    }
    Q_EMIT appChanged();
    Q_EMIT listChanged();
}

RemindersStore *RemindersTabModel::store() const
{
    return m_store;
}

TaskStore *RemindersTabModel::tasks() const
{
    return m_tasks;
}

void RemindersTabModel::setListener(CommandListener *listener)
{
    if (m_listener == listener)
        return;
    if (m_listener && m_listener->parent() == this)
        m_listener->deleteLater();
    m_listener = listener;
    m_listener->setParent(this);
    connect(m_listener, &CommandListener::textChanged, this, &RemindersTabModel::listenerChanged);
    connect(m_listener, &CommandListener::listeningChanged, this, &RemindersTabModel::listenerChanged);
    connect(m_listener, &CommandListener::errorChanged, this, &RemindersTabModel::listenerChanged);
    connect(m_listener, &CommandListener::finished, this, &RemindersTabModel::takeDictation);
    Q_EMIT listenerChanged();
}

void RemindersTabModel::setInput(const QString &text)
{
    if (m_input == text)
        return;
    m_input = text;
    Q_EMIT inputChanged();
}

void RemindersTabModel::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
}

void RemindersTabModel::setArchiveOpen(bool open)
{
    if (m_archiveOpen == open)
        return;
    m_archiveOpen = open;
    Q_EMIT archiveOpenChanged();
    refreshRows();
}

void RemindersTabModel::setPolishing(bool polishing)
{
    if (m_polishing == polishing)
        return;
    m_polishing = polishing;
    Q_EMIT polishingChanged();
}

ReminderPhrase::Parsed RemindersTabModel::parsed() const
{
    return ReminderPhrase::parse(m_input, Clock::instance().localNow());
}

bool RemindersTabModel::access() const
{
    return store() && store()->access();
}

bool RemindersTabModel::canAdd() const
{
    return !trimmedSpacesAndTabs(parsed().title).isEmpty();
}

QVariantList RemindersTabModel::preview() const
{
    if (!canAdd())
        return {};
    const auto p = parsed();
    QVariantList chips;
    chips << chip("textformat", p.title, "title");
    chips << chip("calendar", p.due ? dueLabel(*p.due).toLower() : uiText("без срока"), "accent");
    if (p.hasTime && p.due)
        chips << chip("clock", timeFormatter().format(*p.due), "accent");
    else
        chips << chip("clock", uiText("без времени"), "dim");
    if (p.repeatRule)
        chips << chip("repeat", p.repeatRule->label(), "accent");
    return chips;
}

namespace {

// A reminder with a time whose moment has passed shows its time as overdue,
// also while it stays in today's section.
bool timePassed(const ReminderItem &item)
{
    return item.due && item.timeText() && *item.due <= Clock::instance().now();
}

QList<QVariantMap> flatRows(const QVariantList &sections)
{
    QList<QVariantMap> out;
    for (const QVariant &v : sections) {
        const QVariantMap section = v.toMap();
        const QVariantList rows = section.value(QStringLiteral("rows")).toList();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVariantMap row = rows[i].toMap();
            row.insert(QStringLiteral("section"), section.value(QStringLiteral("title")));
            row.insert(QStringLiteral("sectionFirst"), i == 0);
            row.insert(QStringLiteral("last"), i + 1 == rows.size());
            for (const char *key : {"headerRole", "countText"})
                row.insert(QLatin1String(key), section.value(QLatin1String(key)));
            row.insert(QStringLiteral("sectionPinned"), section.value(QStringLiteral("pinned")));
            out << row;
        }
    }
    return out;
}

} // namespace

void RemindersTabModel::refreshRows()
{
    const bool shown = access();
    m_rows->setRows(shown ? flatRows(sections()) : QList<QVariantMap>());
    QList<QVariantMap> archived;
    if (shown && m_archiveOpen && archiveCount() > 0)
        archived = flatRows({QVariantMap{{QStringLiteral("title"), uiText("Архив · сделано сегодня")},
                                         {QStringLiteral("headerRole"), QStringLiteral("muted")},
                                         {QStringLiteral("countText"), QString::number(archiveCount())},
                                         {QStringLiteral("rows"), archive()}}});
    m_archiveRows->setRows(archived);
    QList<QDateTime> moments;
    if (const RemindersStore *s = store())
        for (const auto &item : s->items())
            if (item.due && !item.completed)
                moments << *item.due;
    m_watch->watch(moments);
}

QVariantList RemindersTabModel::sections() const
{
    QVariantList out;
    const RemindersStore *s = store();
    if (!s)
        return out;
    const QString overdueTitle = uiText("Просрочено");
    const QString pinnedTitle = uiText("Закреплено");
    for (const auto &section : s->groups()) {
        const bool overdue = section.title == overdueTitle;
        const bool pinned = section.title == pinnedTitle;
        QVariantList rows;
        for (qsizetype i = 0; i < section.items.size(); ++i) {
            const auto &item = section.items[i];
            rows << reminderRowView(item, m_pending.contains(item.id) != item.completed, overdue || timePassed(item),
                                    i + 1 == section.items.size(), s->pinned().contains(item.id));
        }
        out << QVariantMap{
            {QStringLiteral("title"), section.title},
            {QStringLiteral("overdue"), overdue},
            {QStringLiteral("pinned"), pinned},
            {QStringLiteral("headerRole"), overdue ? QStringLiteral("overdue") : pinned ? QStringLiteral("accent") : QStringLiteral("muted")},
            {QStringLiteral("countText"), uiText("%1").arg(section.items.size())},
            {QStringLiteral("rows"), rows},
        };
    }
    return out;
}

QVariantList RemindersTabModel::archive() const
{
    QVariantList rows;
    const RemindersStore *s = store();
    if (!s)
        return rows;
    const auto done = s->doneToday();
    for (qsizetype i = 0; i < done.size(); ++i)
        rows << reminderRowView(done[i], m_pending.contains(done[i].id) != done[i].completed, false, i + 1 == done.size(),
                                s->pinned().contains(done[i].id));
    return rows;
}

int RemindersTabModel::archiveCount() const
{
    return store() ? int(store()->doneToday().size()) : 0;
}

QString RemindersTabModel::archiveLabel() const
{
    return archiveToggleText(archiveCount());
}

bool RemindersTabModel::showEmpty() const
{
    return store() && store()->loaded() && store()->items().isEmpty();
}

bool RemindersTabModel::listening() const
{
    return m_listener->listening();
}

QString RemindersTabModel::fieldText() const
{
    return listening() ? m_listener->text() : m_input;
}

QString RemindersTabModel::prompt() const
{
    if (listening())
        return uiText("Говорите…");
    if (m_polishing)
        return uiText("Делаю чёткое напоминание…");
    return uiText("позвонить в ПЭК завтра в 10");
}

QString RemindersTabModel::listenError() const
{
    return m_listener->error();
}

QString RemindersTabModel::trailing() const
{
    if (canAdd() && !listening())
        return QStringLiteral("send");
    if (m_polishing)
        return QStringLiteral("progress");
    return QStringLiteral("mic");
}

void RemindersTabModel::submit()
{
    if (!canAdd())
        return;
    if (RemindersStore *s = store())
        s->addPhrase(m_input);
    setInput(QString());
}

void RemindersTabModel::requestAccess()
{
    if (RemindersStore *s = store())
        s->requestAccess();
    // The task store keeps its own access for its mirror of tasks in the reminders.
    if (m_tasks)
        QMetaObject::invokeMethod(m_tasks, &TaskStore::connectReminders, Qt::QueuedConnection);
}

void RemindersTabModel::toggleItem(const QString &id)
{
    RemindersStore *s = store();
    const auto item = s ? s->item(id) : std::nullopt;
    if (!item)
        return;
    m_pending.insert(id);
    Q_EMIT listChanged();
    // The store outlives the tab: the press is written even when the tab goes away.
    const bool wasCompleted = item->completed;
    QPointer<RemindersTabModel> self(this);
    Timer::singleShot(commitDelayMs, s, [self, s, id, wasCompleted] {
        if (self) {
            self->commitToggle(id, wasCompleted);
        } else if (const auto current = s->item(id)) {
            s->toggle(*current);
        }
    });
}

void RemindersTabModel::commitToggle(const QString &id, bool wasCompleted)
{
    if (RemindersStore *s = store())
        if (const auto item = s->item(id))
            s->toggle(*item);
    m_pending.remove(id);
    Q_EMIT listChanged();
    if (!wasCompleted)
        Q_EMIT celebrate();
}

void RemindersTabModel::pinItem(const QString &id)
{
    RemindersStore *s = store();
    if (const auto item = s ? s->item(id) : std::nullopt)
        s->togglePin(*item);
}

void RemindersTabModel::deleteItem(const QString &id)
{
    if (RemindersStore *s = store())
        s->remove(id);
}

void RemindersTabModel::openEditor(const QString &id)
{
    setFocused(false);
    if (m_nav)
        m_nav->setSheet(AppSheet::editReminder(id));
}

void RemindersTabModel::toggleDictation()
{
    if (m_listener->listening()) {
        m_listener->finish();
        return;
    }
    setFocused(false);
    // Every name as the store keeps it, empty and repeated ones too; the
    // listener makes of them what it can.
    const QStringList names = m_people ? m_people->property("names").toStringList() : QStringList();
    m_listener->begin(names + DictationPolish::hints(appLanguageIsEnglish()));
}

void RemindersTabModel::takeDictation(const QString &heard)
{
    const QString text = heard.trimmed();
    if (text.isEmpty())
        return;
    setInput(text);
    setPolishing(true);
    QCoro::connect(polish(text), this, [] {});
}

QCoro::Task<> RemindersTabModel::polish(QString text)
{
    QPointer<RemindersTabModel> self(this);
    TextModel *model = m_textModel;
    if (!model) {
        setPolishing(false);
        co_return;
    }
    const bool english = appLanguageIsEnglish();
    const auto reply = co_await model->complete(DictationPolish::systemText(Clock::instance().localNow(), english), text,
                                                DictationPolish::maxTokens, DictationPolish::temperature);
    if (!self)
        co_return;
    if (reply) {
        const QString line = DictationPolish::cleanReply(*reply);
        if (!line.isEmpty() && m_input == text)
            setInput(line);
    }
    setPolishing(false);
}

} // namespace dunmar
