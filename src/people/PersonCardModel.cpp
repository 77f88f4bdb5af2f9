#include "people/PersonCardModel.h"

#include "kit/AssignmentHandOver.h"
#include "kit/DateFormat.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
#include "cloud/DunmarCloud.h"
#include "platform/SettingsSuite.h"
#include "meetings/MeetingStore.h"
#include "people/ContactReminder.h"
#include "people/DossierLook.h"
#include "people/PeopleStore.h"
#include "people/PersonCardRules.h"
#include "people/PersonInvites.h"
#include "people/Phone.h"
#include "platform/Clock.h"
#include "platform/PhoneLinks.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/DueLabels.h"

#include <QVariantMap>

#include <qcorotask.h>
#include "platform/Retarget.h"

namespace dunmar {

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

PersonCardModel::PersonCardModel(QObject *parent)
    : QObject(parent), m_hintTimer(new Timer(this)), m_pulseTimer(new Timer(this))
{
    checkHandlers();
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &Timer::timeout, this, [this] {
        m_hint.clear();
        Q_EMIT stateChanged();
    });
    // Not extended by a second pulse: the first reset ends it.
    m_pulseTimer->setSingleShot(true);
    connect(m_pulseTimer, &Timer::timeout, this, [this] {
        m_pulse = false;
        Q_EMIT stateChanged();
    });
}

PersonCardModel::~PersonCardModel() = default;

PeopleStore *PersonCardModel::store() const
{
    return m_store;
}

Navigation *PersonCardModel::nav() const
{
    return m_nav;
}

RemindersStore *PersonCardModel::reminders() const
{
    return m_reminders;
}

CalendarStore *PersonCardModel::calendar() const
{
    return m_calendar;
}

MeetingStore *PersonCardModel::meetings() const
{
    return m_meetings;
}

void PersonCardModel::setStore(PeopleStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &PeopleStore::peopleChanged, this, &PersonCardModel::reload);
    Q_EMIT wiringChanged();
    reload();
}

void PersonCardModel::setNav(Navigation *nav)
{
    if (!retarget(this, m_nav, nav))
        return;
    // Without an id of its own the card shows the person the navigation opened.
    if (m_nav)
        connect(m_nav, &Navigation::openPersonChanged, this, [this] {
            if (m_personId.isEmpty())
                reload();
        });
    Q_EMIT wiringChanged();
    if (m_personId.isEmpty())
        reload();
}

QUuid PersonCardModel::shownId() const
{
    if (!m_personId.isEmpty())
        return QUuid::fromString(m_personId);
    return m_nav ? m_nav->openPerson() : QUuid();
}

void PersonCardModel::setReminders(RemindersStore *reminders)
{
    m_reminders = reminders;
    Q_EMIT wiringChanged();
}

void PersonCardModel::setCalendar(CalendarStore *calendar)
{
    if (!retarget(this, m_calendar, calendar))
        return;
    if (m_calendar)
        connect(m_calendar, &CalendarStore::upcomingChanged, this, &PersonCardModel::sharedChanged);
    Q_EMIT wiringChanged();
    Q_EMIT sharedChanged();
}

void PersonCardModel::setMeetings(MeetingStore *meetings)
{
    if (!retarget(this, m_meetings, meetings))
        return;
    if (m_meetings)
        connect(m_meetings, &MeetingStore::meetingsChanged, this, &PersonCardModel::sharedChanged);
    Q_EMIT wiringChanged();
    Q_EMIT sharedChanged();
}

DunmarCloud *PersonCardModel::cloud() const
{
    return m_cloud;
}

void PersonCardModel::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
    Q_EMIT wiringChanged();
    checkAcceptedInvites();
}

void PersonCardModel::setPersonId(const QString &id)
{
    if (m_personId == id)
        return;
    m_personId = id;
    Q_EMIT wiringChanged();
    reload();
}

void PersonCardModel::reload()
{
    const QUuid id = shownId();
    m_person = (m_store && !id.isNull()) ? m_store->findByID(id) : std::nullopt;
    Q_EMIT personChanged();
    Q_EMIT sharedChanged();
    refreshTiles();
    // A dossier that was shown and is gone (deleted here, elsewhere or by sync): the card closes.
    if (m_person)
        m_shown = true;
    else if (m_store && (m_shown || !m_personId.isEmpty()))
        close();
    checkAcceptedInvites();
}

void PersonCardModel::checkAcceptedInvites()
{
    if (m_checkedInvites || !m_person || !m_cloud || !m_store)
        return;
    m_checkedInvites = true;
    if (!PersonInvites(m_settings).lastSent(m_person->id))
        return;
    SettingsSuite *suite = m_settings ? m_settings : SettingsSuite::standard();
    QCoro::connect(PersonInvites::linkAccepted(suite, m_cloud, m_store, m_nav), this, [] {});
}

void PersonCardModel::setInviting(bool on)
{
    if (m_inviting == on)
        return;
    m_inviting = on;
    Q_EMIT stateChanged();
}

void PersonCardModel::invite()
{
    if (m_inviting || !m_person || !m_cloud)
        return;
    setInviting(true);
    const QString name = m_person->name;
    QPointer<PersonCardModel> self(this);
    QCoro::connect(requestInvite(m_cloud, m_nav), this, [self, name](const std::optional<InviteLink> &link) {
        if (!self)
            return;
        if (!link) {
            self->setInviting(false);
            return;
        }
        // Still inviting until the share sheet closes.
        Q_EMIT self->shareInvite(PersonInvites::message(name, link->url), link->code);
    });
}

void PersonCardModel::inviteShared(const QString &code, bool completed)
{
    if (completed && m_person && !code.isEmpty()) {
        PersonInvites(m_settings).add(code, m_person->id);
        Q_EMIT personChanged(); // the link section reads the pending invitation again
    }
    setInviting(false);
}

void PersonCardModel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT dismiss();
}

void PersonCardModel::update(const Person &person)
{
    if (m_store)
        m_store->update(person);
}

QString PersonCardModel::name() const
{
    return m_person ? m_person->name : QString();
}

QString PersonCardModel::subtitle() const
{
    return m_person ? m_person->subtitle() : QString();
}

QString PersonCardModel::phoneText() const
{
    return m_person && m_person->phone ? formatPhone(*m_person->phone) : QString();
}

bool PersonCardModel::linked() const
{
    return m_person && PersonCard::isLinked(*m_person);
}

bool PersonCardModel::hasAccount() const
{
    return m_person && m_person->account.has_value();
}

QString PersonCardModel::account() const
{
    return m_person ? m_person->account.value_or(QString()) : QString();
}

void PersonCardModel::refreshTiles()
{
    if (QVariantList tiles = describeTiles(); tiles != m_tiles) {
        m_tiles = tiles;
        Q_EMIT tilesChanged();
    }
}

void PersonCardModel::checkHandlers()
{
    QPointer<PersonCardModel> self(this);
    for (const bool tel : {true, false}) {
        PhoneLinkOpener::shared()->hasHandler(tel ? QStringLiteral("tel") : QStringLiteral("sms"), [self, tel](bool has) {
            if (!self)
                return;
            bool &flag = tel ? self->m_canCall : self->m_canText;
            if (flag == has)
                return;
            flag = has;
            Q_EMIT self->personChanged();
            self->refreshTiles();
        });
    }
}

void PersonCardModel::openLink(const QUrl &url, const QString &failure)
{
    QPointer<PersonCardModel> self(this);
    PhoneLinkOpener::shared()->open(url, [self, failure](bool opened) {
        if (self && !opened)
            self->showHint(failure);
    });
}

QVariantList PersonCardModel::describeTiles() const
{
    QVariantList out;
    if (!m_person)
        return out;
    const bool active = PersonCard::isReachable(*m_person);
    const QString dimHint = active ? QString() : uiText("Объяснит, чего не хватает");
    // Only a link some program takes is offered.
    if (m_canCall && PersonCard::showsCallTile(*m_person))
        out << QVariantMap{{"key", "call"}, {"title", uiText("Позвонить")}, {"symbol", "phone.fill"},
                           {"active", active}, {"hint", dimHint}};
    if (PersonCard::showsMessageTile(*m_person))
        out << QVariantMap{{"key", "message"}, {"title", uiText("Написать")}, {"symbol", "bubble.left.fill"},
                           {"active", active}, {"hint", dimHint}};
    if (offers(QStringLiteral("cover.schedule")))
        out << QVariantMap{{"key", "meeting"}, {"title", uiText("Встреча")}, {"symbol", "calendar.badge.plus"},
                           {"active", true}, {"hint", QString()}};
    if (offers(QStringLiteral("tab.team")))
        out << QVariantMap{{"key", "assign"}, {"title", uiText("Поручить")}, {"symbol", "paperplane.fill"},
                           {"active", true}, {"hint", QString()}};
    return out;
}

void PersonCardModel::setOffered(std::function<bool(const QString &)> offered)
{
    m_offered = std::move(offered);
    refreshTiles();
}

bool PersonCardModel::offers(const QString &view) const
{
    return m_offered ? m_offered(view) : ViewRegistry::shared()->has(view);
}

QString PersonCardModel::metText() const
{
    return m_person ? PersonCard::metText(*m_person) : QString();
}

QVariantMap PersonCardModel::fields() const
{
    if (!m_person)
        return {};
    return {{"name", m_person->name}, {"company", m_person->company}, {"role", m_person->role},
            {"metWhere", m_person->metWhere}, {"email", m_person->email}};
}

QString PersonCardModel::inviteTitle() const
{
    return m_person ? PersonCard::inviteTitle(PersonInvites(m_settings).lastSent(m_person->id)) : QString();
}

QString PersonCardModel::linkTitle() const
{
    return name() + uiText(" пока не в Дунмаре");
}

QString PersonCardModel::linkExplanation() const
{
    if (!m_person)
        return {};
    return PersonCard::linkExplanation(PersonInvites(m_settings).lastSent(m_person->id));
}

bool PersonCardModel::smsButton() const
{
    return m_canText && m_person && m_person->phone.has_value();
}

bool PersonCardModel::hasContact() const
{
    return m_person && m_person->contact.has_value();
}

QString PersonCardModel::contactTitle() const
{
    return hasContact() ? DossierLook::contactRow(*m_person->contact).title : QString();
}

QString PersonCardModel::contactDetails() const
{
    return hasContact() ? DossierLook::contactRow(*m_person->contact).details : QString();
}

QString PersonCardModel::followUpLabel() const
{
    return m_person && m_person->followUp ? dueLabel(*m_person->followUp) : QString();
}

bool PersonCardModel::followUpDue() const
{
    return m_person && m_person->isFollowUpDue();
}

QVariantList PersonCardModel::followChoices() const
{
    QVariantList out;
    for (const auto &choice : PersonCard::followChoices())
        out << QVariantMap{{"label", choice.label}, {"days", choice.days}};
    return out;
}

QString PersonCardModel::followEndTitle() const
{
    return m_person ? PersonCard::followUpEndTitle(*m_person) : QString();
}

QVariantList PersonCardModel::notes() const
{
    QVariantList out;
    if (!m_person)
        return out;
    for (const Person::Note &note : m_person->notes)
        out << QVariantMap{{"id", idText(note.id)}, {"text", note.text}, {"date", longDateFormatter().format(note.date)}};
    return out;
}

QVariantList PersonCardModel::sharedEvents() const
{
    QVariantList out;
    if (!m_person || !m_calendar)
        return out;
    for (const CalendarEvent &event : PersonCard::sharedEvents(m_calendar->upcoming(), m_person->name))
        out << QVariantMap{{"id", event.id}, {"title", event.title}, {"when", shortDayTimeFormatter().format(event.start)}};
    return out;
}

QVariantList PersonCardModel::sharedMeetings() const
{
    QVariantList out;
    if (!m_person || !m_meetings)
        return out;
    for (const Meeting &meeting : PersonCard::sharedMeetings(m_meetings->meetings(), m_person->name))
        out << QVariantMap{{"id", idText(meeting.id)}, {"title", meeting.title}, {"date", meeting.dateText()}};
    return out;
}

void PersonCardModel::setConfirmDelete(bool on)
{
    if (m_confirmDelete == on)
        return;
    m_confirmDelete = on;
    Q_EMIT stateChanged();
}

QString PersonCardModel::deleteTitle() const
{
    return uiText("Удалить ") + name() + QLatin1Char('?');
}

QString PersonCardModel::conflictMessage() const
{
    return m_conflict ? PersonCard::conflictMessage(*m_conflict) : QString();
}

void PersonCardModel::toggleEditing()
{
    m_editing = !m_editing;
    Q_EMIT stateChanged();
}

void PersonCardModel::tile(const QString &key)
{
    if (!m_person)
        return;
    const Person person = *m_person;
    if (key == QLatin1String("call")) {
        if (person.phone) {
            if (const auto url = PersonCard::telLink(*person.phone)) {
                openLink(*url, uiText("Не позвонить — программа для звонков не открылась"));
                return;
            }
        }
        const auto hint = PersonCard::callHint(person);
        showHintFor(hint.text, hint.scrollToLink);
    } else if (key == QLatin1String("message")) {
        const auto hint = PersonCard::messageHint(person);
        showHintFor(hint.text, hint.scrollToLink);
    } else if (key == QLatin1String("meeting")) {
        // Asked for once the card has gone; the navigation outlives it.
        if (QPointer<Navigation> nav = m_nav)
            Timer::singleShot(meetingDelayMs, nav, [nav, name = person.name] { PersonCard::scheduleWith(nav, name); });
        close();
    } else if (key == QLatin1String("assign")) {
        // The closing signal goes last: a closed card may be deleted.
        if (m_nav)
            handOverAssignment(*m_nav, person.name);
        close();
    }
}

void PersonCardModel::statusTapped()
{
    // A dossier with an account opens its user card; otherwise the link section.
    if (!m_person)
        return;
    if (m_person->account) {
        Q_EMIT openUserCard(*m_person->account, m_person->name);
        return;
    }
    Q_EMIT scrollToLink();
    pulseLink();
}

void PersonCardModel::showHintFor(const QString &text, bool scrollAndPulse)
{
    showHint(text);
    if (scrollAndPulse && !linked()) {
        Q_EMIT scrollToLink();
        pulseLink();
    }
}

void PersonCardModel::showHint(const QString &text)
{
    // A newer hint replaces the older one and lives its full time.
    m_hint = text;
    m_hintTimer->start(hintMs);
    Q_EMIT stateChanged();
}

void PersonCardModel::pulseLink()
{
    m_pulse = true;
    if (!m_pulseTimer->isActive())
        m_pulseTimer->start(pulseMs);
    Q_EMIT stateChanged();
}

void PersonCardModel::sendSms()
{
    if (!m_person || !m_person->phone)
        return;
    const QString phone = *m_person->phone;
    const auto stored = m_store ? m_store->findByID(m_person->id) : std::nullopt;
    if (const auto url = PersonCard::smsLink(phone, PersonCard::smsGreeting(stored)))
        openLink(*url, uiText("Не написать — программа для SMS не открылась"));
}

void PersonCardModel::deleteDossier()
{
    const QUuid id = m_person ? m_person->id : shownId();
    m_confirmDelete = false;
    if (m_store)
        if (const auto stored = m_store->findByID(id); stored && stored->followUpReminderID && m_reminders)
            m_reminders->remove(*stored->followUpReminderID);
    PersonInvites(m_settings).forget(id);
    if (m_store)
        m_store->remove(id);
    close();
}

void PersonCardModel::contactPicked(const QString &name, const QString &phone, const QString &email)
{
    if (!m_store || !m_person)
        return;
    const auto stored = m_store->findByID(m_person->id);
    if (!stored)
        return;
    Person::AttachedContact pick{name, phone.isEmpty() ? std::nullopt : std::optional<QString>(phone),
                                 email.isEmpty() ? std::nullopt : std::optional<QString>(email)};
    if (PersonCard::contactConflicts(*stored, pick)) {
        m_conflict = pick;
        Q_EMIT stateChanged();
        return;
    }
    update(PersonCard::applyContact(*stored, pick, false));
}

void PersonCardModel::resolveConflict(const QString &answer)
{
    const auto contact = m_conflict;
    m_conflict.reset();
    Q_EMIT stateChanged();
    if (!contact || answer == QLatin1String("cancel") || !m_store || !m_person)
        return;
    if (const auto stored = m_store->findByID(m_person->id))
        update(PersonCard::applyContact(*stored, *contact, answer == QLatin1String("contact")));
}

void PersonCardModel::detachContact()
{
    if (!m_store || !m_person)
        return;
    const auto stored = m_store->findByID(m_person->id);
    if (!stored || !stored->contact)
        return;
    update(PersonCard::detachContact(*stored));
}

void PersonCardModel::setField(const QString &key, const QString &text)
{
    if (!m_person)
        return;
    Person person = *m_person;
    if (key == QLatin1String("name"))
        person.name = text;
    else if (key == QLatin1String("company"))
        person.company = text;
    else if (key == QLatin1String("role"))
        person.role = text;
    else if (key == QLatin1String("metWhere"))
        person.metWhere = text;
    else if (key == QLatin1String("email"))
        person.email = text;
    else
        return;
    if (person != *m_person)
        update(person);
}

void PersonCardModel::chooseFollowUp(int days)
{
    if (m_person)
        scheduleContactReminder(m_store, m_reminders, m_nav, m_person->id, days, m_remindHour);
}

void PersonCardModel::markContacted()
{
    if (!m_person)
        return;
    const bool wasDue = m_person->isFollowUpDue();
    if (m_store) {
        if (auto stored = m_store->findByID(m_person->id)) {
            if (stored->followUpReminderID && m_reminders)
                m_reminders->remove(*stored->followUpReminderID);
            stored->followUpReminderID.reset();
            stored->followUp.reset();
            update(*stored);
        }
    }
    if (wasDue)
        Q_EMIT celebrate();
}

bool PersonCardModel::canAddNote(const QString &typed) const
{
    return PersonCard::canAddNote(typed);
}

bool PersonCardModel::addNote(const QString &typed)
{
    const auto text = PersonCard::noteToAdd(typed);
    if (!text)
        return false;
    if (m_person) {
        Person person = *m_person;
        person.notes << Person::Note{QUuid::createUuid(), Clock::instance().now(), *text};
        update(person);
    }
    return true;
}

void PersonCardModel::openMeeting(const QString &id)
{
    const QUuid meeting = QUuid::fromString(id);
    if (meeting.isNull())
        return;
    close();
    if (m_nav) {
        m_nav->setPlanTab(PlanTab::Value::Plan);
        m_nav->openMeetingPlan(meeting);
    }
}

} // namespace dunmar
