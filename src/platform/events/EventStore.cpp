#include "platform/events/EventStore.h"

#include <QCoreApplication>

#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Paths.h"
#include "platform/SharedWork.h"
#include "platform/Timer.h"
#include "platform/events/ICalCodec.h"
#include "platform/WallTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QUuid>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace dunmar::events {

struct EventStore::Folder {
    Calendar calendar;
    QString path;
};

// What a file decodes to, made on whichever thread read it: the item (shared,
// so that a worker can hold the store's items without copying them), the
// index of an event series and the alarm requests of an open reminder at
// every moment (the plan keeps those of the coming days).
namespace {
struct Reading {
    std::shared_ptr<const ical::Item> item;
    ical::SeriesIndex index;
    QList<NotificationRequest> alarms;
    QTimeZone zone; // that the alarms were worked out in
};
Reading readingOf(std::optional<ical::Item> item, const QTimeZone &zone);
} // namespace

// A new reminder on its way to its file, and the file as the worker left it.
struct EventStore::Written {
    Reminder reminder;
    QString path;
    Result result;
    QByteArray bytes;
    Reading reading;
    qint64 modifiedMs = 0;
    qint64 size = -1;
};

struct EventStore::Entry {
    QString path;
    QString calendarId;
    qint64 modifiedMs = 0;
    qint64 size = -1;
    QByteArray bytes;             // the last bytes read or written
    bool readable = false;        // the file as it stands now decodes
    Reading reading;              // the last good reading (kept while the file is damaged)
    const ical::Item *item = nullptr; // reading.item, at hand
    QString loggedDamage;         // the state last reported as damaged

    void setReading(Reading read)
    {
        reading = std::move(read);
        item = reading.item.get();
    }
};

// One read of the folders: what the store knew when it began, and the files
// that are new or differ from that, read and decoded.
struct EventStore::Scan {
    struct Known {
        QString path;
        qint64 modifiedMs = 0;
        qint64 size = -1;
    };
    struct Found {
        QString path;
        QString calendarId;
        bool opened = false;
        qint64 modifiedMs = 0;
        qint64 size = -1;
        QByteArray bytes;
        Reading reading;
    };

    QString root;
    QTimeZone zone;
    quint64 ownChanges = 0; // the store's count of its own changes when the read began
    std::vector<Known> known;
    std::function<void()> pause;

    QStringList folders;
    std::vector<Found> found;
    QStringList gone; // known files no longer there
    QPromise<void> done;
};

// A reminder the store holds, for a worker to read, with its alarms' requests.
struct EventStore::Held {
    std::shared_ptr<const ical::Item> item;
    QString calendarId;
    QList<NotificationRequest> alarms;
};

namespace {

constexpr qint64 alarmHorizonDays = 7;
// Workers that help write a batch of new reminders: each file waits on its
// flush to disk, and many at once share the file system's journal commits.
// They have a pool of their own, so the waits hold up no other work.
constexpr int writerHelpers = 12;

struct FilePool : QThreadPool {
    FilePool() { setMaxThreadCount(writerHelpers); }
};
Q_GLOBAL_STATIC(FilePool, filePool)
constexpr qint64 replanMs = 6 * 3600 * 1000;

QString kindName(CalendarKind kind)
{
    return kind == CalendarKind::Events ? QStringLiteral("events") : QStringLiteral("reminders");
}

QString typeName(CalendarType type)
{
    switch (type) {
    case CalendarType::Local: return QStringLiteral("local");
    case CalendarType::CalDAV: return QStringLiteral("caldav");
    case CalendarType::Exchange: return QStringLiteral("exchange");
    case CalendarType::Subscribed: return QStringLiteral("subscribed");
    case CalendarType::Birthday: return QStringLiteral("birthday");
    }
    return QStringLiteral("local");
}

CalendarType typeFrom(const QString &name)
{
    for (CalendarType t : {CalendarType::Local, CalendarType::CalDAV, CalendarType::Exchange, CalendarType::Subscribed,
                           CalendarType::Birthday}) {
        if (typeName(t) == name)
            return t;
    }
    return CalendarType::Local;
}

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString unavailable()
{
    return QStringLiteral("Хранилище событий недоступно");
}

// The requests of an open reminder's alarms, at whatever moment they fall.
QList<NotificationRequest> alarmRequests(const Reminder &r, const QTimeZone &zone)
{
    QList<NotificationRequest> out;
    if (r.completed)
        return out;
    std::optional<QDateTime> dueMoment;
    if (r.due)
        dueMoment = (r.due->time ? wallTime(r.due->date, *r.due->time, zone) : r.due->date.startOfDay(zone)).toUTC();
    for (const Alarm &a : r.alarms) {
        if (!a.absolute && !dueMoment)
            continue;
        const QDateTime fire = a.absolute ? *a.absolute : dueMoment->addSecs(a.offsetSeconds);
        NotificationRequest request;
        request.identifier = QString::fromLatin1(EventStore::alarmPrefix) + r.id + QLatin1Char(':') + ical::stamp(fire);
        request.title = r.title.value_or(QString());
        request.subtitle = QStringLiteral("Напоминание");
        request.fireDate = fire;
        request.userInfo = {{QStringLiteral("item"), r.id}};
        out << request;
    }
    return out;
}

QString uidOf(const ical::Item &item)
{
    return std::visit([](const auto &v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Reminder>)
            return v.id;
        else
            return v.master.id;
    }, item);
}

// A file's modification moment (milliseconds) and size, as the folder scan compares them.
struct FileState {
    qint64 modifiedMs = 0;
    qint64 size = -1;
};

FileState stateOf(const struct stat &st)
{
    return {qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, qint64(st.st_size)};
}

FileState fileState(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stateOf(st);
}

// The item files of a folder (visible regular files, or links to them, named
// "*.ics" in any case), by name, with their states.
std::vector<std::pair<QString, FileState>> itemFiles(const QString &folder)
{
    std::vector<std::pair<QString, FileState>> out;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    const QString prefix = folder + QLatin1Char('/');
    while (const dirent *d = ::readdir(dir)) {
        const size_t length = std::strlen(d->d_name);
        if (d->d_name[0] == '.' || length < 4 || qstricmp(d->d_name + length - 4, ".ics") != 0)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.emplace_back(prefix + QFile::decodeName(d->d_name), stateOf(st));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

// Scans on a thread of their own, so that a wait for one never waits for other work.
struct ScanPool : QThreadPool {
    ScanPool() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(ScanPool, scanPool)

} // namespace

namespace {

Reading readingOf(std::optional<ical::Item> item, const QTimeZone &zone)
{
    Reading out;
    out.zone = zone;
    if (!item)
        return out;
    if (const auto *series = std::get_if<ical::EventSeries>(&*item))
        out.index = ical::indexOf(*series);
    else
        out.alarms = alarmRequests(std::get<Reminder>(*item), zone);
    out.item = std::make_shared<const ical::Item>(std::move(*item));
    return out;
}

Reading decodeReading(const QByteArray &bytes, const QTimeZone &zone)
{
    return readingOf(ical::decode(bytes, zone), zone);
}

} // namespace

EventStore::EventStore(const QString &root, QObject *parent) : QObject(parent), m_root(root)
{
    m_debounce = new Timer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceMs);
    connect(m_debounce, &Timer::timeout, this, &EventStore::flushChanged);
    m_alarmReplan = new Timer(this);
    m_alarmReplan->setInterval(replanMs);
    connect(m_alarmReplan, &Timer::timeout, this, &EventStore::planAlarms);
    m_scanDelay = new Timer(this);
    m_scanDelay->setSingleShot(true);
    m_scanDelay->setInterval(scanDelayMs);
    connect(m_scanDelay, &Timer::timeout, this, &EventStore::startScan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &EventStore::onDiskActivity);

    Paths::ensureDir(m_root, true);
    loadFolders();
    ensureDefaults();
    watchFolders();
    planAlarms();
    m_alarmReplan->start();
}

EventStore::~EventStore() = default;

namespace {
// Kept for the whole run and never destroyed: the clock and the notification
// centre it uses may be gone when static objects are torn down.
std::shared_ptr<EventStore> &sharedSlot()
{
    static auto *slot = new std::shared_ptr<EventStore>();
    return *slot;
}
} // namespace

std::shared_ptr<EventStore> EventStore::shared()
{
    auto &slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<EventStore>(QDir(Paths::supportDir()).filePath(QStringLiteral("calendars")));
        // Gone with the application, before the clock its timers run on.
        qAddPostRoutine(&EventStore::resetShared);
    }
    return slot;
}

void EventStore::resetShared()
{
    sharedSlot().reset();
}

// ---- folders ----

namespace {

std::optional<quint32> colorFrom(const QString &text)
{
    bool ok = false;
    const uint value = text.startsWith(QLatin1Char('#')) ? text.mid(1).toUInt(&ok, 16) : 0;
    return ok && text.size() == 7 ? std::optional<quint32>(value) : std::nullopt;
}

QString colorText(quint32 color)
{
    return QStringLiteral("#%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// The collection metadata other calendar programs read beside the items
// ("displayname", "color"), written only when it differs.
void writeCollectionMetadata(const QString &folder, const Calendar &calendar)
{
    const QString name = QDir(folder).filePath(QStringLiteral("displayname"));
    const QByteArray title = calendar.title.toUtf8();
    if (fileBytes(name) != title || !QFile::exists(name))
        JsonFile::writeBytes(name, title);
    const QString color = QDir(folder).filePath(QStringLiteral("color"));
    if (calendar.color) {
        const QByteArray text = colorText(*calendar.color).toLatin1();
        if (fileBytes(color) != text)
            JsonFile::writeBytes(color, text);
    } else if (QFile::exists(color)) {
        QFile::remove(color);
    }
}

} // namespace

void EventStore::readCalendarJson(Folder &folder)
{
    const auto read = JsonFile::read(QDir(folder.path).filePath(QStringLiteral("calendar.json")));
    const QJsonObject o = read.document.object();
    folder.calendar.title = o.value(QLatin1String("title")).toString(folder.calendar.id);
    folder.calendar.kind =
        o.value(QLatin1String("kind")).toString() == QLatin1String("events") ? CalendarKind::Events : CalendarKind::Reminders;
    folder.calendar.type = typeFrom(o.value(QLatin1String("type")).toString());
    folder.calendar.color = colorFrom(o.value(QLatin1String("color")).toString());
    if (read.status == JsonFile::Status::Loaded) {
        writeCollectionMetadata(folder.path, folder.calendar);
    } else {
        // A collection another program made: its own name and colour.
        const QString name = QString::fromUtf8(fileBytes(QDir(folder.path).filePath(QStringLiteral("displayname")))).trimmed();
        if (!name.isEmpty())
            folder.calendar.title = name;
        folder.calendar.color = colorFrom(QString::fromLatin1(fileBytes(QDir(folder.path).filePath(QStringLiteral("color")))).trimmed());
    }
}

bool EventStore::writeCalendarJson(const Folder &folder)
{
    QJsonObject o{{"title", folder.calendar.title},
                  {"kind", kindName(folder.calendar.kind)},
                  {"type", typeName(folder.calendar.type)}};
    if (folder.calendar.color)
        o.insert(QLatin1String("color"), colorText(*folder.calendar.color));
    if (!JsonFile::write(QDir(folder.path).filePath(QStringLiteral("calendar.json")), QJsonDocument(o)))
        return false;
    writeCollectionMetadata(folder.path, folder.calendar);
    return true;
}

void EventStore::writeDefaults()
{
    QJsonObject o;
    for (const auto &[kind, id] : m_defaults)
        o.insert(kindName(kind), id);
    JsonFile::write(QDir(m_root).filePath(QStringLiteral("defaults.json")), QJsonDocument(o));
}

void EventStore::loadFolders()
{
    const auto scan = prepareScan();
    runScan(*scan);
    adoptScan(*scan);
    const auto read = JsonFile::read(QDir(m_root).filePath(QStringLiteral("defaults.json")));
    const QJsonObject o = read.document.object();
    m_defaults.clear();
    for (CalendarKind kind : {CalendarKind::Reminders, CalendarKind::Events}) {
        const QString id = o.value(kindName(kind)).toString();
        if (!id.isEmpty())
            m_defaults[kind] = id;
    }
    rebuildIndex();
}

void EventStore::rebuildIndex()
{
    m_pathById.clear();
    m_secondFiles = false;
    for (const auto &[path, entry] : m_files) {
        if (!entry->item)
            continue;
        const QString uid = uidOf(*entry->item);
        if (!m_pathById.contains(uid))
            m_pathById.insert(uid, path);
        else
            m_secondFiles = true;
    }
}

void EventStore::ensureDefaults()
{
    // A store without any list or calendar starts with one of each.
    if (m_folders.empty() && !QFile::exists(QDir(m_root).filePath(QStringLiteral("defaults.json")))) {
        createCalendar(QStringLiteral("Напоминания"), CalendarKind::Reminders, 0x1badf8);
        createCalendar(QStringLiteral("Календарь"), CalendarKind::Events, 0x9184d9);
    }
}

std::shared_ptr<EventStore::Scan> EventStore::prepareScan() const
{
    auto scan = std::make_shared<Scan>();
    scan->root = m_root;
    scan->zone = Clock::instance().timeZone();
    scan->ownChanges = m_ownChanges;
    scan->known.reserve(m_files.size());
    for (const auto &[path, entry] : m_files)
        scan->known.push_back({path, entry->modifiedMs, entry->size});
    scan->done.start();
    return scan;
}

// Lists the folders and reads the files that differ from what the store
// knew. Touches nothing of the store: it runs on a worker as well.
void EventStore::runScan(Scan &scan)
{
    QHash<QString, std::pair<qint64, qint64>> known;
    known.reserve(qsizetype(scan.known.size()));
    for (const Scan::Known &k : scan.known)
        known.insert(k.path, {k.modifiedMs, k.size});
    QSet<QString> present;
    present.reserve(qsizetype(scan.known.size()));
    const QDir root(scan.root);
    scan.folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : std::as_const(scan.folders)) {
        for (const auto &[path, state] : itemFiles(QDir(root.filePath(name)).absolutePath())) {
            present.insert(path);
            const qint64 modified = state.modifiedMs;
            const auto k = known.constFind(path);
            if (k != known.constEnd() && k->first == modified && k->second == state.size)
                continue;
            Scan::Found f;
            f.path = path;
            f.calendarId = name;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                f.opened = true;
                f.modifiedMs = modified;
                f.size = state.size;
                f.bytes = file.readAll();
                f.reading = decodeReading(f.bytes, scan.zone);
            }
            scan.found.push_back(std::move(f));
        }
    }
    for (const Scan::Known &k : scan.known) {
        if (!present.contains(k.path))
            scan.gone << k.path;
    }
}

// Starts a read of the folders on the scanning thread.
void EventStore::startScan()
{
    m_scanDelay->stop();
    m_diskDirty = false;
    const auto scan = prepareScan();
    scan->pause = m_scanPause;
    m_scan = scan;
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, scan] {
        watcher->deleteLater();
        // A change of ours came meanwhile: the read may hold a file as it was before.
        if (m_scan == scan && scan->ownChanges != m_ownChanges && !m_scanDelay->isActive())
            startScan();
    });
    watcher->setFuture(scan->done.future());
    scanPool()->start([scan] {
        runScan(*scan);
        if (scan->pause)
            scan->pause();
        scan->done.finish();
    });
}

// Takes a read's differences: folders that came or went, files new, changed,
// damaged or gone. True when anything the store shows changed.
bool EventStore::adoptScan(Scan &scan)
{
    m_held.reset();
    bool any = false;
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (!scan.folders.contains(it->first)) {
            for (auto f = m_files.begin(); f != m_files.end();)
                f = f->second->calendarId == it->first ? m_files.erase(f) : std::next(f);
            it = m_folders.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    for (const QString &name : std::as_const(scan.folders)) {
        auto it = m_folders.find(name);
        if (it == m_folders.end()) {
            Folder folder;
            folder.calendar.id = name;
            folder.path = QDir(m_root).filePath(name);
            readCalendarJson(folder);
            m_folders.emplace(name, folder);
            any = true;
        } else {
            const Calendar previous = it->second.calendar;
            readCalendarJson(it->second);
            any = any || !(previous == it->second.calendar);
        }
    }
    for (const QString &path : std::as_const(scan.gone)) {
        const auto it = m_files.find(path);
        if (it == m_files.end())
            continue;
        if (it->second->item)
            any = true;
        m_files.erase(it);
    }
    for (Scan::Found &f : scan.found) {
        if (!m_folders.count(f.calendarId))
            continue;
        auto &slot = m_files[f.path];
        if (!slot) {
            slot = std::make_unique<Entry>();
            slot->path = f.path;
            slot->calendarId = f.calendarId;
        }
        Entry &e = *slot;
        if (!f.opened)
            continue;
        e.modifiedMs = f.modifiedMs;
        e.size = f.size;
        if (f.bytes == e.bytes && e.readable)
            continue;
        e.bytes = f.bytes;
        if (!f.reading.item) {
            e.readable = false;
            const QString state = QString::number(f.modifiedMs) + QLatin1Char('/') + QString::number(f.bytes.size());
            if (e.loggedDamage != state) {
                platform::log(QStringLiteral("события: не читается %1; файл оставлен как есть").arg(QFileInfo(f.path).fileName()));
                e.loggedDamage = state;
            }
            continue;
        }
        e.readable = true;
        e.loggedDamage.clear();
        if (!e.item || !(*e.item == *f.reading.item)) {
            e.setReading(std::move(f.reading));
            any = true;
        }
    }
    if (any)
        rebuildIndex();
    return any;
}

void EventStore::watchFolders()
{
    QStringList wanted{m_root};
    for (const auto &[id, folder] : m_folders)
        wanted << folder.path;
    const QStringList watched = m_watcher.directories();
    QStringList missing;
    for (const QString &path : wanted) {
        if (!watched.contains(path))
            missing << path;
    }
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

void EventStore::onDiskActivity()
{
    Q_EMIT diskActivity();
    m_diskDirty = true;
    m_scanDelay->start();
    m_debounce->start();
}

void EventStore::scheduleChanged()
{
    ++m_ownChanges;
    m_held.reset();
    m_changePending = true;
    m_debounce->start();
}

void EventStore::flushChanged()
{
    const bool before = m_changePending;
    m_changePending = false;
    bool any = false;
    if (m_diskDirty || m_scan) {
        // The read of the folders is usually done by now; a stale one is done again.
        if (m_diskDirty || !m_scan)
            startScan();
        m_scan->done.future().waitForFinished();
        while (m_scan->ownChanges != m_ownChanges) {
            startScan();
            m_scan->done.future().waitForFinished();
        }
        const auto scan = std::move(m_scan);
        any = adoptScan(*scan);
    }
    watchFolders();
    if (before || any) {
        planAlarms();
        Q_EMIT changed();
    }
}

void EventStore::rescan()
{
    m_debounce->stop();
    m_scanDelay->stop();
    m_diskDirty = false;
    m_scan.reset();
    const bool before = m_changePending;
    m_changePending = false;
    const auto scan = prepareScan();
    runScan(*scan);
    const bool any = adoptScan(*scan);
    watchFolders();
    if (before || any) {
        planAlarms();
        Q_EMIT changed();
    }
}

// ---- access and calendars ----

EventStore::AccessAnswer EventStore::requestAccess(CalendarKind)
{
    switch (m_access) {
    case Access::Granted: return {true, {}};
    case Access::Denied: return {false, {}};
    case Access::Failing: return {false, unavailable()};
    }
    return {};
}

QList<Calendar> EventStore::calendars(CalendarKind kind) const
{
    QList<Calendar> out;
    for (const auto &[id, folder] : m_folders) {
        if (folder.calendar.kind == kind)
            out << folder.calendar;
    }
    std::stable_sort(out.begin(), out.end(), [](const Calendar &a, const Calendar &b) { return a.title < b.title; });
    return out;
}

std::optional<Calendar> EventStore::calendar(const QString &id) const
{
    const auto it = m_folders.find(id);
    if (it == m_folders.end())
        return std::nullopt;
    return it->second.calendar;
}

std::optional<Calendar> EventStore::defaultCalendar(CalendarKind kind) const
{
    const auto it = m_defaults.find(kind);
    if (it == m_defaults.end())
        return std::nullopt;
    const auto cal = calendar(it->second);
    if (!cal || cal->kind != kind)
        return std::nullopt;
    return cal;
}

Calendar EventStore::createCalendar(const QString &title, CalendarKind kind, std::optional<quint32> color,
                                    CalendarType type)
{
    Folder folder;
    folder.calendar = Calendar{newUid(), title, color, kind, type};
    folder.path = QDir(m_root).filePath(folder.calendar.id);
    Paths::ensureDir(folder.path, true);
    writeCalendarJson(folder);
    m_folders.emplace(folder.calendar.id, folder);
    if (!defaultCalendar(kind)) {
        m_defaults[kind] = folder.calendar.id;
        writeDefaults();
    }
    watchFolders();
    scheduleChanged();
    return folder.calendar;
}

bool EventStore::setDefaultCalendar(CalendarKind kind, const QString &id)
{
    const auto cal = calendar(id);
    if (!cal || cal->kind != kind)
        return false;
    m_defaults[kind] = id;
    writeDefaults();
    scheduleChanged();
    return true;
}

Result EventStore::removeCalendar(const QString &id)
{
    const auto it = m_folders.find(id);
    if (it == m_folders.end())
        return Result::failure(QStringLiteral("Нет такого списка"));
    if (!QDir(it->second.path).removeRecursively())
        return Result::failure(QStringLiteral("Не удалось удалить список"));
    for (auto f = m_files.begin(); f != m_files.end();)
        f = f->second->calendarId == id ? m_files.erase(f) : std::next(f);
    for (auto d = m_defaults.begin(); d != m_defaults.end();)
        d = d->second == id ? m_defaults.erase(d) : std::next(d);
    writeDefaults();
    m_folders.erase(it);
    m_pathById.removeIf([&](const auto &kv) { return !m_files.count(kv.value()); });
    scheduleChanged();
    return Result::success();
}

// ---- items ----

const EventStore::Entry *EventStore::entryFor(const QString &uid) const
{
    const auto it = m_pathById.constFind(uid);
    if (it == m_pathById.constEnd())
        return nullptr;
    const auto f = m_files.find(it.value());
    return f == m_files.end() ? nullptr : f->second.get();
}

Lookup EventStore::lookup(const QString &id, CalendarKind *kind) const
{
    QString uid;
    std::optional<QDateTime> occurrence;
    if (!resolveOccurrence(id, &uid, &occurrence)) {
        // A damaged file named after the identifier: the item may still be there.
        for (const auto &[path, entry] : m_files) {
            if (!entry->readable && QFileInfo(path).completeBaseName() == id)
                return Lookup::Unreadable;
        }
        return Lookup::Missing;
    }
    const Entry *e = entryFor(uid);
    if (kind)
        *kind = std::holds_alternative<Reminder>(*e->item) ? CalendarKind::Reminders : CalendarKind::Events;
    return Lookup::Found;
}

bool EventStore::resolveOccurrence(const QString &id, QString *uid, std::optional<QDateTime> *occurrence) const
{
    if (m_pathById.contains(id)) {
        *uid = id;
        occurrence->reset();
        return true;
    }
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QString series = id.left(slash);
    const auto when = ical::fromStamp(id.mid(slash + 1));
    const Entry *e = entryFor(series);
    if (!when || !e || !std::holds_alternative<ical::EventSeries>(*e->item))
        return false;
    *uid = series;
    *occurrence = when;
    return true;
}

QString EventStore::newFilePath(const QString &calendarId, const QString &uid) const
{
    const auto it = m_folders.find(calendarId);
    if (it == m_folders.end())
        return {};
    QString path = Paths::safeChild(it->second.path, uid + QStringLiteral(".ics"));
    if (path.isEmpty() || uid.size() > 120) {
        const QByteArray hash = QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex();
        path = Paths::safeChild(it->second.path, QString::fromLatin1(hash) + QStringLiteral(".ics"));
    }
    return path;
}

Result EventStore::writeEntry(const QString &calendarId, const QString &uid, const QByteArray &bytes)
{
    QString path = m_pathById.value(uid);
    const Entry *old = entryFor(uid);
    // A file that no longer reads is someone's unfinished or damaged work: never written over.
    if (old && !old->readable)
        return Result::failure(QStringLiteral("Файл %1 не читается").arg(QFileInfo(old->path).fileName()));
    if (old && old->calendarId != calendarId) {
        // Moved to another list: the new file first, then the old one goes.
        const QString oldPath = old->path;
        path = newFilePath(calendarId, uid);
        if (path.isEmpty() || !JsonFile::writeBytes(path, bytes))
            return Result::failure(QStringLiteral("Не удалось записать %1").arg(uid));
        QFile::remove(oldPath);
        m_files.erase(oldPath);
    } else {
        if (path.isEmpty())
            path = newFilePath(calendarId, uid);
        if (path.isEmpty() || !JsonFile::writeBytes(path, bytes))
            return Result::failure(QStringLiteral("Не удалось записать %1").arg(uid));
    }
    auto &slot = m_files[path];
    if (!slot)
        slot = std::make_unique<Entry>();
    Entry &e = *slot;
    const FileState state = fileState(path);
    e.path = path;
    e.calendarId = calendarId;
    e.modifiedMs = state.modifiedMs;
    e.size = state.size;
    e.bytes = bytes;
    e.setReading(decodeReading(bytes, Clock::instance().timeZone()));
    e.readable = e.item != nullptr;
    m_pathById.insert(uid, path);
    scheduleChanged();
    return Result::success();
}

Result EventStore::deleteEntry(const QString &uid)
{
    const QString path = m_pathById.value(uid);
    if (path.isEmpty())
        return Result::failure(QStringLiteral("Нет такой записи"));
    if (const Entry *e = entryFor(uid); e && !e->readable)
        return Result::failure(QStringLiteral("Файл %1 не читается").arg(QFileInfo(path).fileName()));
    if (QFile::exists(path) && !QFile::remove(path))
        return Result::failure(QStringLiteral("Не удалось удалить %1").arg(QFileInfo(path).fileName()));
    m_files.erase(path);
    m_pathById.remove(uid);
    scheduleChanged();
    return Result::success();
}

// The reminders the store shows (a second file with the same identifier is
// not one of them), their items shared. Alarms worked out in another zone
// than the clock's are worked out again first.
std::shared_ptr<const std::vector<EventStore::Held>> EventStore::heldReminders() const
{
    const QTimeZone zone = Clock::instance().timeZone();
    if (m_held && m_heldZone == zone)
        return m_held;
    auto out = std::make_shared<std::vector<Held>>();
    out->reserve(m_files.size());
    for (const auto &[path, entry] : m_files) {
        if (!entry->item || !std::holds_alternative<Reminder>(*entry->item))
            continue;
        // Without second files every item's file is the one its identifier names.
        if (m_secondFiles && m_pathById.value(std::get<Reminder>(*entry->item).id) != path)
            continue;
        Reading &reading = entry->reading;
        if (reading.zone != zone) {
            reading.alarms = alarmRequests(std::get<Reminder>(*entry->item), zone);
            reading.zone = zone;
        }
        out->push_back({reading.item, entry->calendarId, reading.alarms});
    }
    m_held = out;
    m_heldZone = zone;
    return m_held;
}

namespace {

template <class HeldList, class Query>
QList<Reminder> remindersOf(const HeldList &held, const Query &query)
{
    QList<Reminder> out;
    for (const auto &h : held) {
        const Reminder &r = std::get<Reminder>(*h.item);
        if (!query.calendarIds.isEmpty() && !query.calendarIds.contains(h.calendarId))
            continue;
        if (query.kind == Query::Kind::Incomplete) {
            if (r.completed)
                continue;
        } else {
            if (!r.completed || !r.completionDate)
                continue;
            if ((query.from.isValid() && *r.completionDate < query.from) || (query.to.isValid() && *r.completionDate > query.to))
                continue;
        }
        out << r;
        out.back().calendarId = h.calendarId;
    }
    return out;
}

} // namespace

QList<Reminder> EventStore::reminders(const ReminderQuery &query) const
{
    return remindersOf(*heldReminders(), query);
}

void EventStore::fetchReminders(const ReminderQuery &query, QObject *context,
                                std::function<void(std::optional<QList<Reminder>>)> done)
{
    // The store's reminders are picked and copied on a worker.
    auto result = std::make_shared<std::optional<QList<Reminder>>>();
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [watcher, result, guard = QPointer<QObject>(context), hadContext = context != nullptr,
             done = std::move(done)] {
                watcher->deleteLater();
                if (hadContext && !guard)
                    return;
                done(std::move(*result));
            });
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    watcher->setFuture(promise->future());
    if (failing()) {
        promise->finish();
        return;
    }
    QThreadPool::globalInstance()->start([held = heldReminders(), query, result, promise] {
        *result = remindersOf(*held, query);
        promise->finish();
    });
}

std::optional<Reminder> EventStore::reminder(const QString &id) const
{
    const Entry *e = entryFor(id);
    if (!e || !std::holds_alternative<Reminder>(*e->item))
        return std::nullopt;
    Reminder r = std::get<Reminder>(*e->item);
    r.calendarId = e->calendarId;
    return r;
}

Result EventStore::saveReminder(Reminder &r)
{
    if (failing())
        return Result::failure(unavailable());
    if (r.calendarId.isEmpty()) {
        const auto def = defaultCalendar(CalendarKind::Reminders);
        if (!def)
            return Result::failure(QStringLiteral("Нет списка для напоминаний"));
        r.calendarId = def->id;
    }
    const auto cal = calendar(r.calendarId);
    if (!cal || cal->kind != CalendarKind::Reminders)
        return Result::failure(QStringLiteral("Нет такого списка"));
    if (r.id.isEmpty())
        r.id = newUid();
    const Entry *old = entryFor(r.id);
    if (old && !std::holds_alternative<Reminder>(*old->item))
        return Result::failure(QStringLiteral("Запись не напоминание"));
    if (r.completed && !r.completionDate)
        r.completionDate = Clock::instance().now();
    if (!r.completed)
        r.completionDate.reset();
    const QByteArray bytes =
        ical::encode(r, old ? old->bytes : QByteArray(), Clock::instance().timeZone(), Clock::instance().now());
    const Result written = writeEntry(r.calendarId, r.id, bytes);
    if (!written)
        return written;
    // libical drops and trims some characters: the texts become what the
    // file reads back, so the caller holds what a later reading gives.
    if (const Entry *e = entryFor(r.id); e && e->item)
        if (const auto *read = std::get_if<Reminder>(e->item)) {
            r.title = read->title;
            r.notes = read->notes;
        }
    return written;
}

void EventStore::saveNewReminders(QList<Reminder> batch, QObject *context, std::function<void(QList<Result>)> done,
                                  std::shared_ptr<const std::atomic_bool> stop)
{
    auto work = std::make_shared<QList<Written>>();
    work->reserve(batch.size());
    QSet<QString> taken;
    for (Reminder &r : batch) {
        Written w;
        w.result = [&] {
            if (failing())
                return Result::failure(unavailable());
            if (r.calendarId.isEmpty()) {
                const auto def = defaultCalendar(CalendarKind::Reminders);
                if (!def)
                    return Result::failure(QStringLiteral("Нет списка для напоминаний"));
                r.calendarId = def->id;
            }
            const auto cal = calendar(r.calendarId);
            if (!cal || cal->kind != CalendarKind::Reminders)
                return Result::failure(QStringLiteral("Нет такого списка"));
            if (r.id.isEmpty())
                r.id = newUid();
            w.path = newFilePath(r.calendarId, r.id);
            if (w.path.isEmpty())
                return Result::failure(QStringLiteral("Не удалось записать %1").arg(r.id));
            if (taken.contains(r.id) || m_pathById.contains(r.id) || m_files.count(w.path))
                return Result::failure(QStringLiteral("Запись %1 уже есть").arg(r.id));
            if (r.completed && !r.completionDate)
                r.completionDate = Clock::instance().now();
            if (!r.completed)
                r.completionDate.reset();
            taken.insert(r.id);
            return Result::success();
        }();
        w.reminder = r;
        *work << w;
    }
    // The watcher brings the end back to this thread, and goes with the store.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, work, guard = QPointer<QObject>(context), hadContext = context != nullptr,
             done = std::move(done)] {
                watcher->deleteLater();
                QList<Result> results = adoptWritten(*work);
                if (!hadContext || guard)
                    done(std::move(results));
            });
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start(
        [work, promise, stop, zone = Clock::instance().timeZone(), now = Clock::instance().now()] {
            // Creating a file can cost milliseconds: a few are made at once.
            shareWork(int(work->size()), writerHelpers, [&](int k) {
                Written &w = (*work)[k];
                if (!w.result)
                    return;
                if (stop && stop->load()) {
                    w.result = Result::failure(QStringLiteral("Запись прервана"));
                    return;
                }
                // A file the folder scan has not seen yet (another program's) is left alone.
                if (QFileInfo::exists(w.path)) {
                    w.result = Result::failure(QStringLiteral("Запись %1 уже есть").arg(w.reminder.id));
                    return;
                }
                w.bytes = ical::encode(w.reminder, QByteArray(), zone, now);
                if (!JsonFile::writeBytes(w.path, w.bytes)) {
                    w.result = Result::failure(QStringLiteral("Не удалось записать %1").arg(w.reminder.id));
                    return;
                }
                const FileState state = fileState(w.path);
                w.modifiedMs = state.modifiedMs;
                w.size = state.size;
                w.reading = decodeReading(w.bytes, zone);
            }, filePool());
            promise->finish();
        });
}

// The files the worker wrote join the store as saveReminder's do.
QList<Result> EventStore::adoptWritten(QList<Written> &work)
{
    QList<Result> results;
    results.reserve(work.size());
    bool any = false;
    for (Written &w : work) {
        results << w.result;
        if (!w.result)
            continue;
        auto &slot = m_files[w.path];
        if (!slot)
            slot = std::make_unique<Entry>();
        Entry &e = *slot;
        e.path = w.path;
        e.calendarId = w.reminder.calendarId;
        e.modifiedMs = w.modifiedMs;
        e.size = w.size;
        e.bytes = std::move(w.bytes);
        e.setReading(std::move(w.reading));
        e.readable = e.item != nullptr;
        m_pathById.insert(w.reminder.id, w.path);
        any = true;
    }
    if (any)
        scheduleChanged();
    return results;
}

Result EventStore::removeReminder(const QString &id)
{
    if (failing())
        return Result::failure(unavailable());
    const Entry *e = entryFor(id);
    if (!e || !std::holds_alternative<Reminder>(*e->item))
        return Result::failure(QStringLiteral("Нет такого напоминания"));
    return deleteEntry(id);
}

// ---- events ----

QList<Event> EventStore::events(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds) const
{
    // Each series gives its occurrences in order of start; they are merged
    // by start, ties in path order, each moved once.
    QList<QList<Event>> parts;
    QStringList calendarOf;
    QList<std::tuple<qint64, qsizetype, qsizetype>> order; // start, part, place in it
    for (const auto &[path, entry] : m_files) {
        if (!entry->item || !std::holds_alternative<ical::EventSeries>(*entry->item))
            continue;
        if (!calendarIds.isEmpty() && !calendarIds.contains(entry->calendarId))
            continue;
        const auto &series = std::get<ical::EventSeries>(*entry->item);
        if (m_pathById.value(series.master.id) != path)
            continue;
        QList<Event> part = ical::occurrences(series, entry->reading.index, from.toUTC(), to.toUTC());
        if (part.isEmpty())
            continue;
        for (qsizetype k = 0; k < part.size(); ++k) {
            const QDateTime &start = part[k].start;
            order.push_back({start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
                             parts.size(), k});
        }
        parts << std::move(part);
        calendarOf << entry->calendarId;
    }
    std::sort(order.begin(), order.end());
    QList<Event> out;
    out.reserve(order.size());
    for (const auto &[start, part, k] : order) {
        Event &e = parts[part][k];
        e.calendarId = calendarOf[part];
        out << std::move(e);
    }
    return out;
}

std::optional<Event> EventStore::event(const QString &id) const
{
    QString uid;
    std::optional<QDateTime> occurrence;
    if (!resolveOccurrence(id, &uid, &occurrence))
        return std::nullopt;
    const Entry *e = entryFor(uid);
    if (!std::holds_alternative<ical::EventSeries>(*e->item))
        return std::nullopt;
    const auto &series = std::get<ical::EventSeries>(*e->item);
    Event out = series.master;
    if (occurrence) {
        const auto found = ical::occurrences(series, e->reading.index, *occurrence, occurrence->addSecs(1));
        const auto it = std::find_if(found.begin(), found.end(), [&](const Event &o) { return o.occurrenceDate == occurrence; });
        if (it == found.end())
            return std::nullopt;
        out = *it;
    }
    out.calendarId = e->calendarId;
    return out;
}

Result EventStore::writeSeries(const QString &calendarId, const ical::EventSeries &series)
{
    const Entry *old = entryFor(series.master.id);
    const QByteArray bytes =
        ical::encode(series, old ? old->bytes : QByteArray(), Clock::instance().timeZone(), Clock::instance().now());
    return writeEntry(calendarId, series.master.id, bytes);
}

Result EventStore::saveEvent(Event &event, Span span)
{
    if (failing())
        return Result::failure(unavailable());
    if (event.calendarId.isEmpty()) {
        const auto def = defaultCalendar(CalendarKind::Events);
        if (!def)
            return Result::failure(QStringLiteral("Нет календаря для событий"));
        event.calendarId = def->id;
    }
    const auto cal = calendar(event.calendarId);
    if (!cal || cal->kind != CalendarKind::Events)
        return Result::failure(QStringLiteral("Нет такого календаря"));

    QString uid;
    std::optional<QDateTime> occurrence;
    if (event.id.isEmpty() || !resolveOccurrence(event.id, &uid, &occurrence)) {
        ical::EventSeries series;
        series.master = event;
        series.master.id = event.id.isEmpty() ? newUid() : event.id;
        series.master.occurrenceDate.reset();
        series.zone = Clock::instance().timeZone();
        const Result r = writeSeries(event.calendarId, series);
        if (r)
            event.id = series.master.id;
        return r;
    }
    const Entry *e = entryFor(uid);
    if (!std::holds_alternative<ical::EventSeries>(*e->item))
        return Result::failure(QStringLiteral("Запись не событие"));
    ical::EventSeries series = std::get<ical::EventSeries>(*e->item);
    const bool repeating = !series.master.recurrences.isEmpty();
    if (!repeating || (!occurrence && span == Span::FutureEvents) || (occurrence && *occurrence == series.master.start && span == Span::FutureEvents)) {
        // The whole item (a single event, or a series from its start).
        const QList<Recurrence> rules = event.recurrences;
        series.master = event;
        series.master.id = uid;
        series.master.occurrenceDate.reset();
        series.master.recurrences = rules;
        if (!repeating || !occurrence)
            series.overrides.clear();
        return writeSeries(event.calendarId, series);
    }
    const QDateTime original = occurrence.value_or(series.master.start);
    if (span == Span::ThisEvent) {
        Event o = event;
        o.id = uid + QLatin1Char('/') + ical::stamp(original);
        o.occurrenceDate = original;
        o.recurrences.clear();
        series.overrides.removeIf([&](const Event &x) { return x.occurrenceDate == original; });
        series.overrides << o;
        return writeSeries(e->calendarId, series);
    }
    // This and the following occurrences: the series ends before, a new one starts.
    series.master.recurrences.first().until = original.addSecs(-1);
    series.overrides.removeIf([&](const Event &x) { return *x.occurrenceDate >= original; });
    const QString calendarId = e->calendarId;
    if (const Result r = writeSeries(calendarId, series); !r)
        return r;
    ical::EventSeries next;
    next.master = event;
    next.master.id = newUid();
    next.master.occurrenceDate.reset();
    next.zone = series.zone;
    const Result r = writeSeries(event.calendarId, next);
    if (r)
        event.id = next.master.id;
    return r;
}

std::optional<EventStore::Snapshot> EventStore::snapshot(const QString &id) const
{
    QString uid;
    std::optional<QDateTime> occurrence;
    if (!resolveOccurrence(id, &uid, &occurrence))
        return std::nullopt;
    const Entry *e = entryFor(uid);
    if (!e || !e->readable)
        return std::nullopt;
    return Snapshot{uid, e->calendarId, e->bytes};
}

Result EventStore::restore(const Snapshot &snapshot)
{
    if (failing())
        return Result::failure(unavailable());
    if (snapshot.uid.isEmpty() || snapshot.bytes.isEmpty() || !calendar(snapshot.calendarId))
        return Result::failure(QStringLiteral("Нет такого календаря"));
    const Result written = writeEntry(snapshot.calendarId, snapshot.uid, snapshot.bytes);
    if (written)
        planAlarms();
    return written;
}

Result EventStore::removeEvent(const QString &id, Span span)
{
    if (failing())
        return Result::failure(unavailable());
    QString uid;
    std::optional<QDateTime> occurrence;
    if (!resolveOccurrence(id, &uid, &occurrence))
        return Result::failure(QStringLiteral("Нет такого события"));
    const Entry *e = entryFor(uid);
    if (!std::holds_alternative<ical::EventSeries>(*e->item))
        return Result::failure(QStringLiteral("Запись не событие"));
    ical::EventSeries series = std::get<ical::EventSeries>(*e->item);
    if (series.master.recurrences.isEmpty())
        return deleteEntry(uid);
    const QDateTime original = occurrence.value_or(series.master.start);
    if (span == Span::FutureEvents) {
        if (original <= series.master.start)
            return deleteEntry(uid);
        series.master.recurrences.first().until = original.addSecs(-1);
        series.overrides.removeIf([&](const Event &x) { return *x.occurrenceDate >= original; });
    } else {
        if (!series.exdates.contains(original))
            series.exdates << original;
        series.overrides.removeIf([&](const Event &x) { return x.occurrenceDate == original; });
    }
    return writeSeries(e->calendarId, series);
}

// ---- alarms ----

void EventStore::planAlarms()
{
    QList<NotificationRequest> requests;
    const QDateTime now = Clock::instance().now();
    const QDateTime horizon = now.addDays(alarmHorizonDays);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 horizonMs = horizon.toMSecsSinceEpoch();
    const auto due = [&](const QDateTime &fire) {
        const qint64 ms = fire.toMSecsSinceEpoch();
        return ms > nowMs && ms <= horizonMs;
    };
    // Each open reminder's requests were made with its reading; the list of
    // held reminders is the one the next fetch hands out.
    for (const Held &held : *heldReminders()) {
        for (const NotificationRequest &request : held.alarms) {
            if (due(request.fireDate))
                requests << request;
        }
    }
    for (const Event &e : events(now.addDays(-1), horizon.addDays(1))) {
        for (const Alarm &a : e.alarms) {
            const QDateTime fire = a.absolute ? *a.absolute : e.start.addSecs(a.offsetSeconds);
            if (!due(fire))
                continue;
            NotificationRequest request;
            request.identifier = QString::fromLatin1(alarmPrefix) + e.id + QLatin1Char(':') + ical::stamp(fire);
            request.title = e.title.value_or(QString());
            request.subtitle = QStringLiteral("Событие");
            request.fireDate = fire;
            request.userInfo = {{QStringLiteral("item"), e.id}};
            requests << request;
        }
    }
    NotificationCenter::shared().replacePendingWithPrefix(QString::fromLatin1(alarmPrefix), requests);
}

} // namespace dunmar::events
