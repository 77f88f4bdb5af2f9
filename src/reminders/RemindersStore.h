#pragma once

#include "reminders/ReminderItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace dunmar {

class SettingsSuite;

namespace events {
class EventStore;
struct Reminder;
} // namespace events

// The program's window on the user's reminders in the event store: the open
// reminders and those completed today, the lists, and the operations that
// create, reschedule, complete, rename, move, pin and delete them. Nothing
// throws: a failed save logs one line and leaves the published state as it was.
class RemindersStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the app model")
    Q_PROPERTY(bool access READ access NOTIFY accessChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY itemsChanged)
public:
    using Item = ReminderItem;
    using List = ReminderList;
    using Schedule = ReminderSchedule;

    struct Section {
        QString title;
        QList<Item> items;
    };

    // Over the given event store (the process store when none) and settings
    // suite (the standard one when none).
    explicit RemindersStore(std::shared_ptr<events::EventStore> store = {}, SettingsSuite *settings = nullptr,
                            QObject *parent = nullptr);
    ~RemindersStore() override;

    const QList<Item> &items() const { return m_items; }
    const QSet<QString> &pinned() const { return m_pinned; }
    const QList<List> &lists() const { return m_lists; }
    bool access() const { return m_access; }
    bool loaded() const { return m_loaded; }
    // Counted in place: the tab header asks at every change of any store.
    int openCount() const;

    // Asks for access; with it, follows the store's changes and fetches.
    Q_INVOKABLE void requestAccess();
    // Reloads the lists now and the reminders when the store answers; requests
    // made during a fetch collapse into one more fetch after it.
    Q_INVOKABLE void fetch();

    std::optional<QString> add(const QString &title, const Schedule &schedule, const std::optional<QString> &notes = {});
    Q_INVOKABLE void addPhrase(const QString &text);
    void update(const Item &item, const Schedule &schedule);
    void toggle(const Item &item);
    void setNotes(const QString &id, const std::optional<QString> &notes);
    void rename(const Item &item, const QString &title);
    void move(const Item &item, const QString &listId);
    Q_INVOKABLE void remove(const QString &id);
    void remove(const Item &item) { remove(item.id); }
    void togglePin(const Item &item);

    QList<Item> openItems() const;
    QList<Item> doneToday() const;
    QList<Section> groups() const;
    std::optional<Item> item(const QString &id) const;

    static constexpr const char *pinnedKey = "pinnedReminders";
    // True once the user granted access; kept across starts.
    static constexpr const char *accessKey = "remindersAccessGranted";
    bool accessRemembered() const;

Q_SIGNALS:
    void accessChanged();
    void loadedChanged();
    void itemsChanged();
    void pinnedChanged();
    void listsChanged();

private:
    Item makeItem(const events::Reminder &reminder) const;
    static void apply(const Schedule &schedule, events::Reminder &reminder);
    std::optional<events::Reminder> lookup(const QString &id) const;
    void setItems(QList<Item> items);
    void replaceItem(const events::Reminder &reminder);
    // Saves an edit of a stored reminder and publishes it; a refused save is
    // logged and the published item stays as it was.
    void saveEdit(events::Reminder &reminder);
    void setLoaded();
    void applyFetch(QList<Item> items);

    std::shared_ptr<events::EventStore> m_store;
    QPointer<SettingsSuite> m_settings;
    QList<Item> m_items;
    QSet<QString> m_pinned;
    QList<List> m_lists;
    bool m_access = false;
    bool m_loaded = false;
    bool m_observing = false;
    bool m_fetching = false;
    bool m_fetchAgain = false;
    // Saves and removals made here; a fetch begun before one of them is stale.
    quint64 m_writes = 0;
    quint64 m_fetchWrites = 0;
};

} // namespace dunmar
