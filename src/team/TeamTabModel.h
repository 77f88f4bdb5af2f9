#pragma once

#include "kit/LazyKeyedListModel.h"
#include "team/Delegation.h"
#include "team/DelegationRowCache.h"
#include "team/Recipient.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <unordered_map>
#include <vector>

namespace dunmar {

class DelegationFlow;
class DunmarCloud;
class MeetingStore;
class MomentWatch;
class Navigation;
class PeopleStore;
class TeamMembers;
class TeamStore;

// What the assignments tab shows and does: the composer, the suggestions
// from meetings, the sections of open assignments and the archive. `rows` is
// the tab's one list: the open rows, then the archive's toggle row (key
// "archiveToggle") while there is an archive, then the archive's rows while
// it is open. Its order is worked out from the store's sections alone; a
// row is described when a view reads it and kept while its record (by the
// store's revision), its place in its section and the day stay the same.
// While not `listed` the list is left empty and not worked out (a view
// that opens in steps lists the rows a frame after the composer).
class TeamTabModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_MOC_INCLUDE("team/DelegationFlow.h")
    Q_MOC_INCLUDE("team/TeamMembers.h")
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::DelegationFlow *flow READ flow WRITE setFlow NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::PeopleStore *people READ people WRITE setPeople NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY wiringChanged)
    // The composer.
    Q_PROPERTY(QString what READ what WRITE setWhat NOTIFY composerChanged)
    Q_PROPERTY(QString who READ who WRITE setWho NOTIFY composerChanged)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY composerChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY composerChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY composerChanged)
    Q_PROPERTY(QStringList nameSuggestions READ nameSuggestions NOTIFY listsChanged)
    // The chips under the recipient field: the quick picks while nothing is
    // typed, else the names the typed text begins.
    Q_PROPERTY(QStringList picks READ picks NOTIFY picksChanged)
    // The recipient field has the keyboard (the view tells).
    Q_PROPERTY(bool whoFocused READ whoFocused WRITE setWhoFocused NOTIFY picksChanged)
    Q_PROPERTY(bool picksShown READ picksShown NOTIFY picksChanged)
    // The lists.
    Q_PROPERTY(dunmar::LazyKeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY listsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY listsChanged)
    Q_PROPERTY(int archiveCount READ archiveCount NOTIFY listsChanged)
    Q_PROPERTY(bool archiveOpen READ archiveOpen WRITE setArchiveOpen NOTIFY archiveOpenChanged)
    Q_PROPERTY(bool listed READ listed WRITE setListed NOTIFY listedChanged)
public:
    explicit TeamTabModel(QObject *parent = nullptr);
    ~TeamTabModel() override;

    // Made by a view: the lists are worked out once its bindings are set.
    void classBegin() override;
    void componentComplete() override;

    TeamStore *team() const;
    void setTeam(TeamStore *team);
    DelegationFlow *flow() const;
    void setFlow(DelegationFlow *flow);
    MeetingStore *meetings() const;
    void setMeetings(MeetingStore *meetings);
    PeopleStore *people() const;
    void setPeople(PeopleStore *people);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    TeamMembers *members() const;
    void setMembers(TeamMembers *members);
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);

    QString what() const { return m_what; }
    void setWhat(const QString &what);
    QString who() const { return m_recipient.who(); }
    // Every change of the recipient runs the phone look-up.
    void setWho(const QString &who);
    std::optional<QString> phone() const { return m_recipient.phone(); }
    QString phoneText() const;
    bool canSubmit() const;
    QString dueText() const;
    // Members other than the user, then past recipients; each name once
    // ignoring case, the first spelling kept; at most ten.
    QStringList nameSuggestions() const;
    // Names whose start or a word's start is the typed text (members,
    // contacts with the program, the rest of the dossier, past recipients;
    // each once ignoring case, not the typed name itself; at most ten).
    QStringList whoMatches() const;
    QStringList picks() const;
    bool whoFocused() const { return m_whoFocused; }
    void setWhoFocused(bool focused);
    // The quick picks show while the recipient field has the keyboard or is
    // empty; they follow the names as they arrive.
    bool picksShown() const;

    // The key and "kind" of the archive's toggle row.
    static constexpr auto archiveToggle = "archiveToggle";

    LazyKeyedListModel *rows() const;
    // The first five open plan tasks owned by a named speaker.
    QVariantList suggestions() const { return m_suggestions; }
    bool empty() const;
    int archiveCount() const;
    bool archiveOpen() const { return m_archiveOpen; }
    void setArchiveOpen(bool open);
    bool listed() const { return m_listed; }
    void setListed(bool listed);

    // The tab came into view: the statuses are read again.
    Q_INVOKABLE void appeared();
    // "Только записать" (share false, the recipient kept) and "Поручить"
    // (share true, the recipient cleared); false when there was nothing to
    // hand out.
    Q_INVOKABLE bool submit(bool share);
    // Return in the task field: sends when a recipient is there; false
    // means the keyboard goes to the recipient field.
    Q_INVOKABLE bool returnInWhat();
    Q_INVOKABLE void contactPicked(const QString &name, const QString &phone);
    // A compose request of another screen; true when it was taken (the
    // keyboard then goes to the task field).
    Q_INVOKABLE bool takeComposeRequest();

    Q_INVOKABLE void togglePin(const QString &id);
    Q_INVOKABLE void toggleDone(const QString &id);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void send(const QString &id);
    Q_INVOKABLE void openPerson(const QString &name);
    Q_INVOKABLE void assignSuggestion(const QString &meetingId, const QString &taskId);
    // The signature trimmed of spaces and tabs, sent as the profile name;
    // empty when there was none (the view then stores nothing).
    Q_INVOKABLE QString saveName(const QString &name);
    Q_INVOKABLE static QString trimmed(const QString &text);

    // Up to two initials of a name, upper-case; "?" for none.
    Q_INVOKABLE static QString initials(const QString &name);
    // One row of a section as the view draws it.
    static QVariantMap describe(const Delegation &d, bool showPerson, const QDate &today, const QTimeZone &zone);

Q_SIGNALS:
    void wiringChanged();
    void composerChanged();
    void listsChanged();
    void picksChanged();
    void archiveOpenChanged();
    void listedChanged();

private:
    // A row's place in its section.
    struct SectionPlace {
        QString heading, kind;
        bool first = false, last = false;
        int count = 0; // the section's size, on its first row
        bool operator==(const SectionPlace &) const = default;
        void apply(QVariantMap &row) const;
    };

    // A record as last met by refresh (its pass is the refresh's generation).
    using Kept = KeptRow<SectionPlace>;
    struct UuidHash {
        size_t operator()(const QUuid &id) const { return qHash(id); }
    };

    void refresh();
    // The list from the last refresh's order and the archive's state; the
    // rows of `stale` are described anew.
    void publish(QStringList stale = {});
    QVariantMap makeRow(const QString &key) const;
    std::optional<Delegation> record(const QString &id) const;

    QPointer<TeamStore> m_team;
    QPointer<DelegationFlow> m_flow;
    QPointer<MeetingStore> m_meetings;
    QPointer<PeopleStore> m_people;
    QPointer<Navigation> m_nav;
    QPointer<TeamMembers> m_members;
    QPointer<DunmarCloud> m_cloud;
    LazyKeyedListModel *m_rows; // child
    MomentWatch *m_watch;          // child: midnight turns due days overdue
    QVariantList m_suggestions;
    QString m_what;
    Recipient m_recipient;
    bool m_whoFocused = false;
    bool m_archiveOpen = false;
    bool m_listed = true;
    bool m_building = false; // between classBegin and componentComplete
    // Node-based, so an entry's address stays while others come and go.
    std::unordered_map<QUuid, Kept, UuidHash> m_kept;
    std::vector<Kept *> m_slots; // by the store's order, as last met
    quint64 m_generation = 0;
    // What rows are worded against: they are all described anew when it changes.
    QString m_stamp;
    QDate m_today;
    QTimeZone m_zone;
    QStringList m_openKeys, m_archiveKeys; // as of the last refresh
    std::pair<qsizetype, bool> m_toggleShown{-1, false}; // the toggle row's count and state as published
    QStringList m_frequentNames;              // the store's, as of the last refresh
};

} // namespace dunmar
