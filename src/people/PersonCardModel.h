#pragma once

#include "people/Person.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class CalendarStore;
class DunmarCloud;
class MeetingStore;
class Navigation;
class PeopleStore;
class RemindersStore;
class SettingsSuite;
class Timer;

// The person card: one dossier of the store, re-read on every change, with
// the state its sections share (editing, the hint, the pulse of the link
// section, the delete question, the contact conflict) and what each control
// does. The view draws what this says and calls its operations.
class PersonCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders WRITE setReminders NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY wiringChanged)
    // The dossier shown; empty: the navigation's open person.
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY wiringChanged)
    // The user's reminder hour (9, 10, 12; 0: off, which reminds at 10).
    Q_PROPERTY(int remindHour MEMBER m_remindHour NOTIFY wiringChanged)

    Q_PROPERTY(bool found READ found NOTIFY personChanged)
    Q_PROPERTY(QString shownPersonId READ shownPersonId NOTIFY personChanged)
    Q_PROPERTY(QString name READ name NOTIFY personChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY personChanged)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY personChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY personChanged)
    // The account the dossier holds, set even when empty; "" without one.
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY personChanged)
    Q_PROPERTY(QString account READ account NOTIFY personChanged)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged) // changes only when the tiles do
    Q_PROPERTY(QString metText READ metText NOTIFY personChanged)
    Q_PROPERTY(QVariantMap fields READ fields NOTIFY personChanged)

    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY personChanged)
    Q_PROPERTY(QString linkExplanation READ linkExplanation NOTIFY personChanged)
    Q_PROPERTY(bool smsButton READ smsButton NOTIFY personChanged)
    Q_PROPERTY(QString inviteTitle READ inviteTitle NOTIFY personChanged)
    Q_PROPERTY(bool inviting READ inviting NOTIFY stateChanged)

    Q_PROPERTY(bool hasContact READ hasContact NOTIFY personChanged)
    Q_PROPERTY(QString contactTitle READ contactTitle NOTIFY personChanged)
    Q_PROPERTY(QString contactDetails READ contactDetails NOTIFY personChanged)

    Q_PROPERTY(QString followUpLabel READ followUpLabel NOTIFY personChanged)
    Q_PROPERTY(bool followUpDue READ followUpDue NOTIFY personChanged)
    Q_PROPERTY(QVariantList followChoices READ followChoices CONSTANT)
    // "Связался ✓", "Убрать", or empty without a follow-up.
    Q_PROPERTY(QString followEndTitle READ followEndTitle NOTIFY personChanged)
    Q_PROPERTY(QVariantList notes READ notes NOTIFY personChanged)
    Q_PROPERTY(QVariantList sharedEvents READ sharedEvents NOTIFY sharedChanged)
    Q_PROPERTY(QVariantList sharedMeetings READ sharedMeetings NOTIFY sharedChanged)

    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)
    Q_PROPERTY(bool pulse READ pulse NOTIFY stateChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY stateChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY personChanged)
    Q_PROPERTY(bool conflictOpen READ conflictOpen NOTIFY stateChanged)
    Q_PROPERTY(QString conflictMessage READ conflictMessage NOTIFY stateChanged)

public:
    explicit PersonCardModel(QObject *parent = nullptr);
    ~PersonCardModel() override;

    static constexpr qint64 hintMs = 5000;
    static constexpr qint64 pulseMs = 900;

    PeopleStore *store() const;
    void setStore(PeopleStore *store);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    RemindersStore *reminders() const;
    void setReminders(RemindersStore *reminders);
    CalendarStore *calendar() const;
    void setCalendar(CalendarStore *calendar);
    MeetingStore *meetings() const;
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    void setMeetings(MeetingStore *meetings);
    QString personId() const { return m_personId; }
    void setPersonId(const QString &id);
    // The suite holding the pending invitations (the standard one when none).
    void setSettings(SettingsSuite *settings) { m_settings = settings; }
    // Whether the shell offers a view by name (the view registry unless set):
    // "Встреча" needs the new-meeting sheet, "Поручить" the assignments tab.
    void setOffered(std::function<bool(const QString &view)> offered);
    // How long after the card closed the new-meeting sheet is asked for.
    static constexpr qint64 meetingDelayMs = 500;

    bool found() const { return m_person.has_value(); }
    bool closed() const { return m_closed; }
    QString shownPersonId() const { return m_person ? m_person->id.toString(QUuid::WithoutBraces).toUpper() : QString(); }
    const std::optional<Person> &person() const { return m_person; }
    QString name() const;
    QString subtitle() const;
    QString phoneText() const;
    bool linked() const;
    bool hasAccount() const;
    QString account() const;
    QVariantList tiles() const { return m_tiles; }
    QString metText() const;
    QVariantMap fields() const;
    QString linkTitle() const;
    QString linkExplanation() const;
    bool smsButton() const;
    QString inviteTitle() const;
    bool inviting() const { return m_inviting; }
    bool hasContact() const;
    QString contactTitle() const;
    QString contactDetails() const;
    QString followUpLabel() const;
    bool followUpDue() const;
    QVariantList followChoices() const;
    QString followEndTitle() const;
    QVariantList notes() const;
    QVariantList sharedEvents() const;
    QVariantList sharedMeetings() const;
    bool editing() const { return m_editing; }
    QString hint() const { return m_hint; }
    bool pulse() const { return m_pulse; }
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on);
    QString deleteTitle() const;
    bool conflictOpen() const { return m_conflict.has_value(); }
    QString conflictMessage() const;

    // Header and actions.
    Q_INVOKABLE void toggleEditing();
    Q_INVOKABLE void tile(const QString &key); // "call", "message", "meeting", "assign"
    Q_INVOKABLE void statusTapped();
    Q_INVOKABLE void showHint(const QString &text);
    Q_INVOKABLE void pulseLink();
    Q_INVOKABLE void sendSms();
    // Asks the back end for an invitation link; shareInvite then offers its text.
    Q_INVOKABLE void invite();
    // The share sheet closed: a completed share remembers the invitation.
    Q_INVOKABLE void inviteShared(const QString &code, bool completed);
    Q_INVOKABLE void deleteDossier();
    // Contact.
    Q_INVOKABLE void contactPicked(const QString &name, const QString &phone, const QString &email);
    Q_INVOKABLE void resolveConflict(const QString &answer); // "contact", "kept", "cancel"
    Q_INVOKABLE void detachContact();
    // Edit section: "name", "company", "role", "metWhere", "email".
    Q_INVOKABLE void setField(const QString &key, const QString &text);
    // Follow-up and notes.
    Q_INVOKABLE void chooseFollowUp(int days);
    Q_INVOKABLE void markContacted();
    Q_INVOKABLE bool canAddNote(const QString &typed) const;
    // True when a note was added (the field then empties).
    Q_INVOKABLE bool addNote(const QString &typed);
    Q_INVOKABLE void openMeeting(const QString &id);

Q_SIGNALS:
    void wiringChanged();
    void personChanged();
    void tilesChanged();
    void sharedChanged();
    void stateChanged();
    // The card closes itself (the dossier is gone, or an action leaves it).
    void dismiss();
    // The view scrolls the link section to its centre.
    void scrollToLink();
    void openUserCard(const QString &account, const QString &name);
    // A due follow-up was ended.
    void celebrate();
    // The invitation's text to offer in the share sheet.
    void shareInvite(const QString &text, const QString &code);

private:
    void reload();
    void close(); // emits dismiss once
    QVariantList describeTiles() const;
    bool offers(const QString &view) const;
    // The card's own id, else the person the navigation opened.
    QUuid shownId() const;
    // Once, when the dossier first shows: a pending invitation may have been accepted.
    void checkAcceptedInvites();
    void setInviting(bool on);
    void update(const Person &person);
    void showHintFor(const QString &text, bool scrollAndPulse);
    // Asks the phone link layer which of tel: and sms: have a program.
    void checkHandlers();
    void refreshTiles();
    // Hands a tel: or sms: link to the phone link layer; a link that does not open explains.
    void openLink(const QUrl &url, const QString &failure);

    QPointer<PeopleStore> m_store;
    QPointer<Navigation> m_nav;
    QPointer<RemindersStore> m_reminders;
    QPointer<CalendarStore> m_calendar;
    QPointer<MeetingStore> m_meetings;
    QPointer<DunmarCloud> m_cloud;
    bool m_inviting = false;
    bool m_checkedInvites = false;
    SettingsSuite *m_settings = nullptr;
    QString m_personId;
    int m_remindHour = 10;
    std::optional<Person> m_person;
    QVariantList m_tiles;
    bool m_canCall = false; // a program takes tel: links
    bool m_canText = false; // and sms: links
    bool m_closed = false;
    bool m_shown = false; // a dossier was found once
    bool m_editing = false;
    QString m_hint;
    bool m_pulse = false;
    bool m_confirmDelete = false;
    std::optional<Person::AttachedContact> m_conflict;
    std::function<bool(const QString &)> m_offered;
    Timer *m_hintTimer;  // child
    Timer *m_pulseTimer; // child
};

} // namespace dunmar
