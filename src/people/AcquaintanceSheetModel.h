#pragma once

#include "people/Person.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class Navigation;
class PeopleStore;

// The decisions of the new acquaintance sheet: the form's state, the contact
// taken from the book, the follow-up choice, and saving into the store.
class AcquaintanceSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    // Whoever sets follow-ups: an object with scheduleContactReminder(QUuid, int days).
    Q_PROPERTY(QObject *scheduler READ scheduler WRITE setScheduler NOTIFY appChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString company MEMBER m_company NOTIFY formChanged)
    Q_PROPERTY(QString role MEMBER m_role NOTIFY formChanged)
    Q_PROPERTY(QString place MEMBER m_place NOTIFY formChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY formChanged)
    Q_PROPERTY(int follow READ follow WRITE setFollow NOTIFY formChanged) // days, -1: no reminder
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY formChanged)
    Q_PROPERTY(QVariantList followChips READ followChips NOTIFY formChanged)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY formChanged)
    Q_PROPERTY(QString contactTitle READ contactTitle NOTIFY formChanged)
    Q_PROPERTY(QString contactDetails READ contactDetails NOTIFY formChanged)
    Q_PROPERTY(QString contactName READ contactName NOTIFY formChanged)
public:
    explicit AcquaintanceSheetModel(PeopleStore *store = nullptr, Navigation *nav = nullptr, QObject *parent = nullptr);

    PeopleStore *store() const;
    void setStore(PeopleStore *store);
    Navigation *nav() const;
    void setNav(Navigation *nav);

    QObject *scheduler() const { return m_scheduler; }
    void setScheduler(QObject *s) { m_scheduler = s; Q_EMIT appChanged(); }

    QString name() const { return m_name; }
    void setName(const QString &v);
    void setCompany(const QString &v) { m_company = v; Q_EMIT formChanged(); }
    void setRole(const QString &v) { m_role = v; Q_EMIT formChanged(); }
    void setPlace(const QString &v) { m_place = v; Q_EMIT formChanged(); }
    void setNote(const QString &v) { m_note = v; Q_EMIT formChanged(); }
    int follow() const { return m_follow.value_or(-1); }
    void setFollow(int days);
    bool canSave() const;
    QString mascotMood() const { return m_name.isEmpty() ? QStringLiteral("idle") : QStringLiteral("love"); }
    QVariantList followChips() const;
    bool hasContact() const { return m_picked.has_value(); }
    QString contactName() const { return m_picked ? m_picked->name : QString(); }
    // The attached contact row's lines.
    QString contactTitle() const;
    QString contactDetails() const;
    std::optional<Person::AttachedContact> picked() const { return m_picked; }

    // A contact taken from the book (its phone already normalised, empty: none).
    Q_INVOKABLE void contactPicked(const QString &name, const QString &phone, const QString &email);
    Q_INVOKABLE void detachContact();
    // Writes the dossier (new, or the one of the same name completed) and
    // asks for the follow-up; false when the name is empty.
    Q_INVOKABLE bool save();

    // Sets the follow-up and its reminder (the app model's contact reminder).
    std::function<void(const Person &, int days)> scheduleReminder;

    struct Chip {
        const char *label;
        std::optional<int> days;
    };
    static const QList<Chip> &chips();

Q_SIGNALS:
    void formChanged();
    void saved(const QUuid &id);
    void appChanged();

private:
    QPointer<PeopleStore> m_store;
    QPointer<Navigation> m_nav;
    QPointer<QObject> m_scheduler;
    QString m_name, m_company, m_role, m_place, m_note;
    std::optional<QString> m_phone, m_email;
    std::optional<Person::AttachedContact> m_picked;
    std::optional<int> m_follow = 7;
};

} // namespace dunmar
