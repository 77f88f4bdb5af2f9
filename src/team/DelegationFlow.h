#pragma once

#include "cloud/CloudRecords.h"
#include "team/Delegation.h"
#include "team/HandOff.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>

namespace dunmar {

class DunmarCloud;
class MeetingStore;
class Navigation;
class PeopleStore;
class RemindersStore;
class TeamStore;

// What the flow needs of the app's state beyond the stores.
struct DelegationHooks {
    std::function<QList<cloud::Member>()> members;  // the user's team; contacts linked to an account count too
    std::function<QString()> myName;
    std::function<qint64()> checkBackMinutes;        // after midnight of the due day
    // The kit's share sheet with one text; done(true) only when an action ran.
    std::function<void(const QString &text, std::function<void(bool completed)> done)> shareSheet;
    std::function<void(const QString &text)> copyText; // to the clipboard
};

// A plan task handed out with others of its meeting.
struct MeetingTaskEntry {
    QString title;
    std::optional<QString> note;
    std::optional<QDateTime> due;
    QUuid planTaskID;
};

// Hands tasks to people: makes the records, uploads them, hands the message
// to a messenger, and keeps them in step with what the assignee reports.
class DelegationFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    // The messenger choice or the share sheet waiting for the user.
    Q_PROPERTY(bool handOffPending READ handOffPending NOTIFY handOffChanged)
    Q_PROPERTY(QVariantMap handOff READ handOffView NOTIFY handOffChanged)
    Q_PROPERTY(bool sharePending READ sharePending NOTIFY shareChanged)
    Q_PROPERTY(QString shareText READ shareTextView NOTIFY shareChanged)
    // "Отправить: <person>" over the share sheet of an assignment.
    Q_PROPERTY(QString shareTitle READ shareTitle NOTIFY shareChanged)
public:
    DelegationFlow(TeamStore *team, DunmarCloud *cloud, Navigation *nav, QObject *parent = nullptr);

    void setPeople(PeopleStore *people);
    void setReminders(RemindersStore *reminders);
    void setMeetings(MeetingStore *meetings);
    void setHooks(DelegationHooks hooks) { m_hooks = std::move(hooks); }

    // "https://dunmar.app/t/<code>".
    static QString taskLink(const QString &code);

    // One task to one person; with `share` it is sent at once.
    Delegation delegate(const QString &title, const QString &person, const std::optional<QString> &phone,
                        const std::optional<QString> &assignee, const std::optional<QDateTime> &due,
                        const std::optional<QString> &note, const std::optional<QUuid> &meetingID,
                        const std::optional<QUuid> &planTaskID, bool share);
    // Several plan tasks of one meeting to one person.
    QList<Delegation> delegateMeetingTasks(const QList<MeetingTaskEntry> &items, const QString &person,
                                           const std::optional<QString> &phone, const QUuid &meetingID,
                                           const QString &meetingTitle, bool share);

    // The "share" upload; true when the back end took it.
    QCoro::Task<bool> upload(Delegation d);
    QCoro::Task<> share(Delegation d);
    QCoro::Task<> sendMeetingBatch(QList<Delegation> batch, QString person, std::optional<QString> phone,
                                   std::optional<QString> assignee, QString meetingTitle);
    // Uploads what waits, then reads the statuses of the open shared ones.
    QCoro::Task<> sync();
    void applyRemoteState(const QUuid &id, const QString &state);
    void updateState(const QUuid &id, bool done, bool updatePlanTask, bool tellCloud);
    void cancel(const Delegation &d);

    // The messenger choice waiting for the user (shown by the hand-off sheet).
    struct HandOff {
        Delegation record;
        QString text;
        QList<QUuid> ids;
        HandOffSheet sheet;
        std::function<void(bool)> completion; // of "Другое…"
    };
    const std::optional<HandOff> &pendingHandOff() const { return m_handOff; }
    void chooseMessenger(const Delegation &d, const QString &phone, const std::optional<QString> &text,
                         const std::optional<QList<QUuid>> &ids, std::function<void(bool)> completion);
    // The user picked the choice at this index of the pending sheet.
    Q_INVOKABLE void pickHandOff(int index);
    Q_INVOKABLE void dismissHandOff();
    bool handOffPending() const { return m_handOff.has_value(); }
    // {"title", "message", "choices": [titles]}; empty when none waits.
    QVariantMap handOffView() const;

    // A text waiting for the share sheet when no hook shows it; the sheet
    // ends it with finishShare (completed only when an action ran).
    const std::optional<QString> &pendingShare() const { return m_shareText; }
    Q_INVOKABLE void finishShare(bool completed);
    bool sharePending() const { return m_shareText.has_value(); }
    QString shareTextView() const { return m_shareText.value_or(QString()); }
    QString shareTitle() const { return m_shareText ? m_shareTitle : QString(); }

    // "поручение", "поручения", "поручений" for n.
    static QString assignmentWord(qint64 n, bool english);
    static QString meetingMessage(const QList<Delegation> &batch, const QString &person, const QString &meetingTitle,
                                  bool english);

Q_SIGNALS:
    void handOffChanged();
    void shareChanged();

private:
    std::optional<QString> assigneeFor(const QString &person) const;
    std::optional<QString> checkBackReminder(const QString &person, const QString &title,
                                             const std::optional<QDateTime> &due);
    void markSent(const QList<QUuid> &ids);
    void presentShare(const QString &text, std::function<void(bool)> completion);
    void notice(const QString &icon, const QString &text);

    QPointer<TeamStore> m_team;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<PeopleStore> m_people;
    QPointer<RemindersStore> m_reminders;
    QPointer<MeetingStore> m_meetings;
    DelegationHooks m_hooks;
    std::optional<HandOff> m_handOff;
    std::optional<QString> m_shareText;
    QString m_shareTitle;
    std::function<void(bool)> m_shareDone;
};

} // namespace dunmar
