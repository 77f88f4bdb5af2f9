#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where the interface stands: the value types of the navigation state.
// Their enums reach QML by name through the namespaces at the end
// (AppScreen.App, AppTab.Tasks, AppDesk.Tab, AppSheet.Reminder, PlanTab.Plan).
namespace dunmar {

class AppScreen
{
    Q_GADGET
    QML_VALUE_TYPE(appScreen)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QUuid meeting MEMBER meeting)
public:
    enum class Kind { Plan, App, Settings, Onboarding };
    Q_ENUM(Kind)
    Kind kind = Kind::App;
    QUuid meeting; // for Plan

    static AppScreen plan(const QUuid &id) { return {Kind::Plan, id}; }
    static AppScreen of(Kind k) { return {k, {}}; }
    bool operator==(const AppScreen &o) const { return kind == o.kind && (kind != Kind::Plan || meeting == o.meeting); }
};

class AppTab
{
    Q_GADGET
public:
    enum class Value { Tasks, Plans, Team, Reminders, Messages };
    Q_ENUM(Value)
    static QString raw(Value v);
    static std::optional<Value> fromRaw(const QString &raw);
    static QList<Value> all() { return {Value::Tasks, Value::Plans, Value::Team, Value::Reminders, Value::Messages}; }
};

class PlanTab
{
    Q_GADGET
public:
    enum class Value { Plan, Summary, Text };
    Q_ENUM(Value)
    static QString raw(Value v);
    static std::optional<Value> fromRaw(const QString &raw);
    static QList<Value> all() { return {Value::Plan, Value::Summary, Value::Text}; }
};

class AppDesk
{
    Q_GADGET
    QML_VALUE_TYPE(appDesk)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QUuid project MEMBER project)
public:
    enum class Kind { Project, Tab, Messages, Calls, Assistant, Briefing, Developer };
    Q_ENUM(Kind)
    Kind kind = Kind::Tab;
    QUuid project; // for Project

    static AppDesk board(const QUuid &id) { return {Kind::Project, id}; }
    static AppDesk of(Kind k) { return {k, {}}; }
    bool operator==(const AppDesk &o) const { return kind == o.kind && (kind != Kind::Project || project == o.project); }
};

// The one app-level sheet; None when no sheet is up.
class AppSheet
{
    Q_GADGET
    QML_VALUE_TYPE(appSheet)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString reminder MEMBER reminder)
    Q_PROPERTY(bool shown READ shown)
public:
    enum class Kind { None, Reminder, Pick, Voice };
    Q_ENUM(Kind)
    Kind kind = Kind::None;
    QString reminder; // the reminder's identifier, for Reminder

    bool shown() const { return kind != Kind::None; }
    static AppSheet none() { return {}; }
    static AppSheet editReminder(const QString &id) { return {Kind::Reminder, id}; }
    static AppSheet of(Kind k) { return {k, {}}; }
    bool operator==(const AppSheet &o) const { return kind == o.kind && (kind != Kind::Reminder || reminder == o.reminder); }
};

// The one-line notice; an empty id means none is shown.
class AppNotice
{
    Q_GADGET
    QML_VALUE_TYPE(appNotice)
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool shown READ shown)
public:
    QUuid id;
    QString icon;
    QString text;

    bool shown() const { return !id.isNull(); }
    bool operator==(const AppNotice &o) const { return id == o.id && icon == o.icon && text == o.text; }
};

// The due-reminder alert; an empty id means none is shown.
class AppAlert
{
    Q_GADGET
    QML_VALUE_TYPE(appAlert)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool helper MEMBER helper)
    Q_PROPERTY(bool shown READ shown)
public:
    QString id;
    QString time;
    QString title;
    bool helper = false;

    bool shown() const { return !id.isEmpty(); }
    bool operator==(const AppAlert &o) const = default;
};

// A request to open the meeting scheduler; an empty id means none.
class ScheduleDraft
{
    Q_GADGET
    QML_VALUE_TYPE(scheduleDraft)
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QStringList people MEMBER people)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool shown READ shown)
public:
    QUuid id;
    QStringList people;
    QString title;

    bool shown() const { return !id.isNull(); }
    bool operator==(const ScheduleDraft &o) const = default;
};

// QML namespaces that carry the enums of the types above by the type's name.
namespace AppScreenEnums {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(dunmar::AppScreen)
QML_NAMED_ELEMENT(AppScreen)
} // namespace AppScreenEnums

namespace AppTabEnums {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(dunmar::AppTab)
QML_NAMED_ELEMENT(AppTab)
} // namespace AppTabEnums

namespace PlanTabEnums {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(dunmar::PlanTab)
QML_NAMED_ELEMENT(PlanTab)
} // namespace PlanTabEnums

namespace AppDeskEnums {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(dunmar::AppDesk)
QML_NAMED_ELEMENT(AppDesk)
} // namespace AppDeskEnums

namespace AppSheetEnums {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(dunmar::AppSheet)
QML_NAMED_ELEMENT(AppSheet)
} // namespace AppSheetEnums

} // namespace dunmar
