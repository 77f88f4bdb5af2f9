#pragma once

#include "cloud/CloudRecords.h"
#include "messenger/ReportSheetModel.h"
#include "messenger/SafetyCode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class BlockDialogModel;
class BlockList;
class CalendarStore;
class DataVault;
class DunmarCloud;
class MeetingStore;
class Navigation;
class ProfileCache;
class SettingsSuite;
struct CalendarEvent;

// The card of another account: who it is, whether they can be reached, the
// actions, the meetings shared with the person, the safety code of the
// conversation and the block row. Opened with the account and the name the
// opener knows; the room the card was opened from, if any.
class UserCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("messenger/BlockList.h")
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
    Q_PROPERTY(QString roomKind READ roomKind WRITE setRoomKind NOTIFY changed)
    Q_PROPERTY(bool inChat READ inChat WRITE setInChat NOTIFY changed)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY changed)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY changed)
    Q_PROPERTY(dunmar::BlockDialogModel *blockDialog READ blockDialog CONSTANT)

    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(bool isSelf READ isSelf NOTIFY changed)
    Q_PROPERTY(QString directRoomId READ directRoomIdText NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(QString nickLine READ nickLine NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString presenceLine READ presenceLine NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString breakLine READ breakLine NOTIFY changed)
    Q_PROPERTY(QString hoursLine READ hoursLine NOTIFY changed)
    Q_PROPERTY(QString hoursChip READ hoursChip NOTIFY changed)
    Q_PROPERTY(QString hoursChipSymbol READ hoursChipSymbol NOTIFY changed)
    Q_PROPERTY(QString about READ about NOTIFY changed)
    Q_PROPERTY(bool showsActions READ showsActions NOTIFY changed)
    Q_PROPERTY(bool offersAssign READ offersAssign NOTIFY changed)
    Q_PROPERTY(bool offersChat READ offersChat NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(bool canCall READ canCall NOTIFY changed)
    Q_PROPERTY(QVariantList sharedEvents READ sharedEvents NOTIFY changed)
    Q_PROPERTY(QVariantList sharedMeetings READ sharedMeetings NOTIFY changed)
    Q_PROPERTY(bool showsReportBlock READ showsReportBlock NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString blockTitle READ blockTitle NOTIFY changed)
    // The report sheet's target while it is shown; empty otherwise.
    Q_PROPERTY(QVariantMap reporting READ reportingMap NOTIFY reportingChanged)
    Q_PROPERTY(bool showsSafety READ showsSafety NOTIFY changed)
    Q_PROPERTY(bool keyChanged READ keyChanged NOTIFY changed)
    Q_PROPERTY(QString safetyIcons READ safetyIcons NOTIFY changed)
    Q_PROPERTY(QString safetyDigits READ safetyDigits NOTIFY changed)
    Q_PROPERTY(QString safetyExplanation READ safetyExplanation NOTIFY changed)
    Q_PROPERTY(int codeTick READ codeTick NOTIFY changed)
public:
    explicit UserCardModel(QObject *parent = nullptr);

    QString account() const { return m_account; }
    void setAccount(const QString &v);
    QString name() const { return m_name; }
    void setName(const QString &v);
    QString roomId() const { return m_roomId; }
    void setRoomId(const QString &v);
    QString roomKind() const { return m_roomKind; }
    void setRoomKind(const QString &v);
    bool inChat() const { return m_inChat; }
    void setInChat(bool v);
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    CalendarStore *calendar() const;
    void setCalendar(CalendarStore *calendar);
    MeetingStore *meetings() const;
    void setMeetings(MeetingStore *meetings);
    BlockDialogModel *blockDialog() const { return m_blockDialog; }
    // Shared ones by default; tests give their own.
    void setParts(ProfileCache *cache, BlockList *blocks, DataVault *vault, SettingsSuite *settings);
    // Whether the shell offers a view by name (the view registry unless set).
    void setOffered(std::function<bool(const QString &view)> offered);

    std::optional<cloud::Profile> profile() const;
    QString displayName() const;
    QString shownName() const; // "Собеседник" for an empty display name
    bool isSelf() const;
    std::optional<QString> directRoomId() const;
    QString directRoomIdText() const { return directRoomId().value_or(QString()); }
    // "dm:" and the two ids in code-point order joined by ":".
    static QString directRoomIdOf(const QString &a, const QString &b);

    bool hasProfile() const { return profile().has_value(); }
    QString nickLine() const;
    QString status() const;
    QString presenceLine() const;
    bool online() const;
    QString breakLine() const;
    QString hoursLine() const;
    QString hoursChip() const;
    QString hoursChipSymbol() const;
    QString about() const;

    // The actions row: "Написать" while the messenger is offered ("desk.messages"),
    // "Поручить" while the assignments tab is; calls wait for their area.
    bool offersAssign() const;
    bool offersChat() const;
    bool showsActions() const { return !isSelf() && (offersAssign() || offersChat()); }
    // "Написать" works: the card was opened inside the conversation, or a direct room is known.
    bool canWrite() const { return m_inChat || directRoomId().has_value(); }
    // A direct room exists and no call is under way or just ended.
    bool canCall() const;
    static constexpr qint64 chatOpenDelayMs = 350;

    // Upcoming events of the next seven days that concern the shown name, in
    // the list's order: begun or not, but not ended at `now`.
    static QList<CalendarEvent> sharedEventsOf(const QList<CalendarEvent> &upcoming, const QString &name,
                                               const QDateTime &now);
    static constexpr int sharedMeetingLimit = 3;
    // {"id", "title", "when"} per event; {"id", "title", "date"} per meeting.
    // None for the own card or an empty shown name.
    QVariantList sharedEvents() const;
    QVariantList sharedMeetings() const;

    bool showsReportBlock() const { return !isSelf(); }
    bool blocked() const;
    QString blockTitle() const;

    std::optional<SafetyCode::Code> safetyCode() const;
    bool showsSafety() const { return safetyCode().has_value(); }
    bool keyChanged() const;
    QString safetyIcons() const;
    QString safetyDigits() const;
    QString safetyExplanation() const;
    int codeTick() const { return m_codeTick; }

    // The fetch made when the card comes on screen.
    Q_INVOKABLE void load();
    // Not blocked: the question; blocked: unblocks at once.
    Q_INVOKABLE void toggleBlock();
    // "Пожаловаться": the report sheet about the person; a direct room is named, a group never.
    Q_INVOKABLE void report();
    Q_INVOKABLE void reportClosed();
    // The report went through; blocking the person with it closes the card.
    Q_INVOKABLE void reportSent(bool blocked);
    const std::optional<ReportTarget> &reporting() const { return m_reporting; }
    QVariantMap reportingMap() const { return m_reporting ? m_reporting->toMap() : QVariantMap(); }
    Q_INVOKABLE void trustNewKey();
    // Closes the card and hands the name to the assignments tab's composer.
    Q_INVOKABLE void assignToPerson();
    // Closes the card; unless it was opened inside the conversation, the
    // messenger comes up 0.35 s later on the direct room.
    Q_INVOKABLE void openChat();
    // Closes the card and places a call to the direct room; nothing without one.
    Q_INVOKABLE void startCall(bool video);
    // Closes the card and opens the meeting's plan.
    Q_INVOKABLE void openMeeting(const QString &id);

Q_SIGNALS:
    void changed();
    void reportingChanged();
    void dismiss();
    // Before dismiss, when the card handed over to another screen: a card
    // the card was opened from closes too, so that screen shows.
    void handedOver();

private:
    ProfileCache *cache() const;
    BlockList *blocks() const;
    QString m_account, m_name, m_roomId, m_roomKind;
    bool m_inChat = false;
    int m_codeTick = 0;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<CalendarStore> m_calendar;
    QPointer<MeetingStore> m_meetings;
    std::function<bool(const QString &)> m_offered;
    BlockDialogModel *m_blockDialog;
    QPointer<ProfileCache> m_cache;
    QPointer<BlockList> m_blocks;
    DataVault *m_vault = nullptr;
    QMetaObject::Connection m_vaultLink;
    SettingsSuite *m_settings = nullptr;
    std::optional<ReportTarget> m_reporting;
};

} // namespace dunmar
