#pragma once

#include "kit/Navigation.h"
#include "reminders/ReminderItem.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class RemindersStore;

// What the reminder editor shows and does. It keeps no copy of the
// reminder's timing: every chip is worked out from the store's item, and
// every choice is written through the store at once. Only the title is held
// while the user types.
class ReminderEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(dunmar::RemindersStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(QString reminderId READ reminderId WRITE setReminderId NOTIFY changed)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(QDate month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY changed)
    Q_PROPERTY(bool customTime READ customTime NOTIFY changed)
    Q_PROPERTY(bool calendarOpen READ calendarOpen NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY changed)
    Q_PROPERTY(QVariantList listChips READ listChips NOTIFY changed)
    Q_PROPERTY(QVariantList dayChips READ dayChips NOTIFY changed)
    Q_PROPERTY(QVariantList timeChips READ timeChips NOTIFY changed)
    Q_PROPERTY(QVariantList repeatChips READ repeatChips NOTIFY changed)
    Q_PROPERTY(QString stepperText READ stepperText NOTIFY changed)
public:
    explicit ReminderEditorModel(QObject *parent = nullptr);

    static constexpr qint64 presets[] = {540, 720, 900, 1080, 1260};
    static constexpr qint64 defaultMinutes = 600;
    static constexpr qint64 step = 15;

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    RemindersStore *store() const;
    void setStore(RemindersStore *store);
    QString reminderId() const { return m_id; }
    void setReminderId(const QString &id);

    std::optional<ReminderItem> item() const;
    ReminderSchedule schedule() const;
    bool exists() const { return item().has_value(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString notes() const;
    QDate month() const { return m_month; }
    void setMonth(QDate month);
    QDate selectedDay() const;
    bool customTime() const { return m_customTime; }
    bool calendarOpen() const { return m_nav && m_nav->calendarOpen(); }
    QString deleteLabel() const;
    QVariantList listChips() const;
    QVariantList dayChips() const;  // {key, label, on}; keys "none", "0", "1", "2", "date"
    QVariantList timeChips() const; // keys "none", the preset minutes, "custom"
    QVariantList repeatChips() const; // {index, label, on}
    QString stepperText() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void close();
    Q_INVOKABLE void pickDay(const QString &key);
    Q_INVOKABLE void toggleCalendar();
    Q_INVOKABLE void pickGridDay(QDate day);
    Q_INVOKABLE void pickTime(const QString &key);
    Q_INVOKABLE void stepTime(int direction);
    Q_INVOKABLE void pickRepeat(int index);
    Q_INVOKABLE void moveTo(const QString &listId);
    Q_INVOKABLE void tapDelete();
    Q_INVOKABLE void done();
    Q_INVOKABLE void submitTitle();
    // The sheet went away, whatever closed it.
    Q_INVOKABLE void leave();

    static QString timeText(qint64 minutes, bool english);
    static QString dayLabel(const QDateTime &day, bool english);
    static QDateTime dayOffset(int days);

Q_SIGNALS:
    void changed();
    void titleChanged();
    void monthChanged();

private:
    void write(const ReminderSchedule &schedule);
    void setTime(std::optional<qint64> minutes);
    void setCalendarOpen(bool open);

    QPointer<Navigation> m_nav;
    QPointer<RemindersStore> m_store;
    QString m_id;
    QString m_title;
    QDate m_month;
    bool m_customTime = false;
    bool m_confirmDelete = false;
};

} // namespace dunmar
