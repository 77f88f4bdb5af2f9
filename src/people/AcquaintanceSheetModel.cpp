#include "people/AcquaintanceSheetModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "people/DossierLook.h"
#include "people/NameRules.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"

#include <QVariantMap>

namespace dunmar {

AcquaintanceSheetModel::AcquaintanceSheetModel(PeopleStore *store, Navigation *nav, QObject *parent)
    : QObject(parent), m_store(store), m_nav(nav)
{
}

PeopleStore *AcquaintanceSheetModel::store() const
{
    return m_store;
}

void AcquaintanceSheetModel::setStore(PeopleStore *store)
{
    m_store = store;
    Q_EMIT appChanged();
}

Navigation *AcquaintanceSheetModel::nav() const
{
    return m_nav;
}

void AcquaintanceSheetModel::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT appChanged();
}

const QList<AcquaintanceSheetModel::Chip> &AcquaintanceSheetModel::chips()
{
    static const QList<Chip> list = {
        {"Завтра", 1}, {"Через 3 дня", 3}, {"Через неделю", 7}, {"Через месяц", 30}, {"Не напоминать", std::nullopt},
    };
    return list;
}

void AcquaintanceSheetModel::setName(const QString &v)
{
    m_name = v;
    Q_EMIT formChanged();
}

void AcquaintanceSheetModel::setFollow(int days)
{
    m_follow = days < 0 ? std::nullopt : std::optional<int>(days);
    Q_EMIT formChanged();
}

bool AcquaintanceSheetModel::canSave() const
{
    return !trimHorizontal(m_name).isEmpty();
}

QVariantList AcquaintanceSheetModel::followChips() const
{
    QVariantList out;
    for (const Chip &c : chips())
        out << QVariantMap{{QStringLiteral("label"), uiText(c.label)},
                           {QStringLiteral("days"), c.days.value_or(-1)},
                           {QStringLiteral("on"), c.days == m_follow}};
    return out;
}

void AcquaintanceSheetModel::contactPicked(const QString &name, const QString &phone, const QString &email)
{
    if (trimHorizontal(m_name).isEmpty() || m_picked)
        m_name = name;
    m_phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    m_email = email.isEmpty() ? std::nullopt : std::optional<QString>(email);
    m_picked = Person::AttachedContact{name, m_phone, m_email};
    Q_EMIT formChanged();
}

QString AcquaintanceSheetModel::contactTitle() const
{
    return m_picked ? DossierLook::contactRow(*m_picked).title : QString();
}

QString AcquaintanceSheetModel::contactDetails() const
{
    return m_picked ? DossierLook::contactRow(*m_picked).details : QString();
}

void AcquaintanceSheetModel::detachContact()
{
    m_picked.reset();
    m_phone.reset();
    m_email.reset();
    Q_EMIT formChanged();
}

bool AcquaintanceSheetModel::save()
{
    if (!m_store || !canSave())
        return false;
    const QDateTime now = Clock::instance().now();
    const auto found = m_store->findByName(m_name);
    Person p;
    if (found) {
        p = *found;
    } else {
        p.id = QUuid::createUuid();
        p.name = trimHorizontal(m_name);
        p.createdAt = now;
    }
    if (!m_company.isEmpty())
        p.company = m_company;
    if (!m_role.isEmpty())
        p.role = m_role;
    if (m_phone)
        p.phone = m_phone;
    if (m_email && p.email.isEmpty())
        p.email = *m_email;
    if (m_picked)
        p.contact = m_picked;
    if (!m_place.isEmpty()) {
        p.metWhere = m_place;
        p.metAt = now;
    }
    const QString note = trimHorizontal(m_note);
    if (!note.isEmpty())
        p.notes << Person::Note{QUuid::createUuid(), now, note};
    if (m_store->findByID(p.id))
        m_store->update(p);
    else
        m_store->insertFront(p);
    if (m_follow && scheduleReminder)
        scheduleReminder(p, *m_follow);
    else if (m_follow && m_scheduler && m_scheduler->metaObject()->indexOfMethod("scheduleContactReminder(QUuid,int)") >= 0)
        QMetaObject::invokeMethod(m_scheduler, "scheduleContactReminder", Q_ARG(QUuid, p.id), Q_ARG(int, *m_follow));
    if (m_nav)
        m_nav->showNotice(QStringLiteral("person.crop.circle.badge.checkmark"), uiText("Запомнил: ") + p.name);
    Q_EMIT saved(p.id);
    return true;
}

} // namespace dunmar
