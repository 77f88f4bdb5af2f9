#pragma once

#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"
#include "reminders/ReminderPhrase.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class CommandListener;
class MomentWatch;
class RemindersStore;
class TaskStore;
class TextModel;

// What the reminders tab shows and does: the quick input with its preview,
// the sections and the archive from the reminders store, the row actions
// and dictation with its rewrite by a text model.
class RemindersTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("tasks/TaskStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::RemindersStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY appChanged)
    // What gives the people's names (an object with a "names" list: the people
    // store); dictation hears them first, read when it starts.
    Q_PROPERTY(QObject *people READ people WRITE setPeople NOTIFY appChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool polishing READ polishing NOTIFY polishingChanged)
    Q_PROPERTY(bool archiveOpen READ archiveOpen WRITE setArchiveOpen NOTIFY archiveOpenChanged)
    Q_PROPERTY(bool access READ access NOTIFY listChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY inputChanged)
    Q_PROPERTY(QVariantList preview READ preview NOTIFY inputChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY listChanged)
    Q_PROPERTY(QVariantList archive READ archive NOTIFY listChanged)
    Q_PROPERTY(int archiveCount READ archiveCount NOTIFY listChanged)
    Q_PROPERTY(QString archiveLabel READ archiveLabel NOTIFY listChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY listChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listenerChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY fieldChanged)
    Q_PROPERTY(QString listenError READ listenError NOTIFY listenerChanged)
    // "send" (clear and send buttons), "progress" or "mic".
    Q_PROPERTY(QString trailing READ trailing NOTIFY fieldChanged)
    // The sections' rows and the archive's, keyed by reminder id; each row
    // carries its section's header ("section", "sectionFirst", "countText", …).
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(dunmar::KeyedListModel *archiveRows READ archiveRows CONSTANT)
public:
    explicit RemindersTabModel(QObject *parent = nullptr);
    ~RemindersTabModel() override;

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    RemindersStore *store() const;
    void setStore(RemindersStore *store);
    // The task store, whose mirror of tasks in the reminders asks for access too.
    TaskStore *tasks() const;
    void setTasks(TaskStore *tasks);

    QObject *people() const { return m_people; }
    void setPeople(QObject *people);

    // The listener for dictation (owned); the program's recogniser by default.
    CommandListener *listener() const { return m_listener; }
    void setListener(CommandListener *listener);
    // The text model that rewrites dictation; none: the dictated text stays.
    void setTextModel(TextModel *model) { m_textModel = model; }

    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool polishing() const { return m_polishing; }
    bool archiveOpen() const { return m_archiveOpen; }
    void setArchiveOpen(bool open);

    bool access() const;
    bool canAdd() const;
    QVariantList preview() const;
    QVariantList sections() const;
    QVariantList archive() const;
    int archiveCount() const;
    QString archiveLabel() const;
    bool showEmpty() const;
    bool listening() const;
    QString fieldText() const;
    QString prompt() const;
    QString listenError() const;
    QString trailing() const;
    const QSet<QString> &pending() const { return m_pending; }
    KeyedListModel *rows() const { return m_rows; }
    KeyedListModel *archiveRows() const { return m_archiveRows; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void clearInput() { setInput(QString()); }
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void toggleItem(const QString &id);
    Q_INVOKABLE void pinItem(const QString &id);
    Q_INVOKABLE void deleteItem(const QString &id);
    Q_INVOKABLE void openEditor(const QString &id);
    Q_INVOKABLE void toggleDictation();
    void takeDictation(const QString &text);

    static constexpr qint64 commitDelayMs = 480;

Q_SIGNALS:
    void appChanged();
    void inputChanged();
    void focusedChanged();
    void polishingChanged();
    void archiveOpenChanged();
    void listChanged();
    void listenerChanged();
    void fieldChanged();
    // A reminder was marked done: the program celebrates.
    void celebrate();

private:
    ReminderPhrase::Parsed parsed() const;
    void commitToggle(const QString &id, bool wasCompleted);
    void setPolishing(bool polishing);
    QCoro::Task<> polish(QString text);
    void refreshRows();

    KeyedListModel *m_rows;        // child
    KeyedListModel *m_archiveRows; // child
    MomentWatch *m_watch;          // child: due moments and midnight redraw the sections

    QPointer<Navigation> m_nav;
    QPointer<RemindersStore> m_store;
    QPointer<TaskStore> m_tasks;
    CommandListener *m_listener = nullptr; // child
    TextModel *m_textModel = nullptr;        // not owned
    QPointer<QObject> m_people;
    QMetaObject::Connection m_storeLink[3];
    QString m_input;
    bool m_focused = false;
    bool m_polishing = false;
    bool m_archiveOpen = false;
    QSet<QString> m_pending;
};

} // namespace dunmar
