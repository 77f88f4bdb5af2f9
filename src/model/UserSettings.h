#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class SettingsSuite;

// The user's preferences, one key of the standard settings suite each.
// Values are read once at construction and written back on every change.
class UserSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")
    Q_PROPERTY(Engine engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(bool punctuation READ punctuation WRITE setPunctuation NOTIFY punctuationChanged)
    Q_PROPERTY(bool removeFillers READ removeFillers WRITE setRemoveFillers NOTIFY removeFillersChanged)
    Q_PROPERTY(bool callAuto READ callAuto WRITE setCallAuto NOTIFY callAutoChanged)
    Q_PROPERTY(QStringList vocabulary READ vocabulary WRITE setVocabulary NOTIFY vocabularyChanged)
    Q_PROPERTY(RemindHour remindHour READ remindHour WRITE setRemindHour NOTIFY remindHourChanged)
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY onboardedChanged)
    Q_PROPERTY(bool morningBrief READ morningBrief WRITE setMorningBrief NOTIFY morningBriefChanged)
    Q_PROPERTY(QStringList briefSlots READ briefSlotList WRITE setBriefSlotList NOTIFY briefSlotsChanged)
    Q_PROPERTY(QString briefDays READ briefDays WRITE setBriefDays NOTIFY briefDaysChanged)
    Q_PROPERTY(bool nudges READ nudges WRITE setNudges NOTIFY nudgesChanged)
    Q_PROPERTY(bool meetingAlerts READ meetingAlerts WRITE setMeetingAlerts NOTIFY meetingAlertsChanged)
    Q_PROPERTY(bool deadlineNudges READ deadlineNudges WRITE setDeadlineNudges NOTIFY deadlineNudgesChanged)
    Q_PROPERTY(QString myName READ myName WRITE setMyName NOTIFY myNameChanged)
    Q_PROPERTY(QStringList fillers READ fillers CONSTANT)
public:
    enum class Engine { Local, Server };
    Q_ENUM(Engine)
    enum class RemindHour { Off = 0, Nine = 9, Ten = 10, Noon = 12 };
    Q_ENUM(RemindHour)

    // Reads from the given suite; the standard suite when none is given.
    explicit UserSettings(SettingsSuite *store = nullptr, QObject *parent = nullptr);

    static QString engineRaw(Engine e);
    static QString engineTitle(Engine e);
    static std::optional<RemindHour> remindHourFromRaw(qint64 raw);
    static std::optional<int> remindHourValue(RemindHour h);
    static QString remindHourTitle(RemindHour h);
    static QString remindHourTitle(RemindHour h, bool english);
    Q_INVOKABLE QString engineTitleOf(Engine e) const { return engineTitle(e); }
    Q_INVOKABLE QString remindHourTitleOf(RemindHour h) const { return remindHourTitle(h); }

    static const QStringList &russianFillers();
    static const QStringList &englishFillers();
    static const QStringList &defaultVocabulary();

    Engine engine() const { return m_engine; }
    void setEngine(Engine v);
    QString serverURL() const { return m_serverURL; }
    void setServerURL(const QString &v);
    bool punctuation() const { return m_punctuation; }
    void setPunctuation(bool v);
    bool removeFillers() const { return m_removeFillers; }
    void setRemoveFillers(bool v);
    bool callAuto() const { return m_callAuto; }
    void setCallAuto(bool v);
    QStringList vocabulary() const { return m_vocabulary; }
    void setVocabulary(const QStringList &v);
    RemindHour remindHour() const { return m_remindHour; }
    void setRemindHour(RemindHour v);
    bool onboarded() const { return m_onboarded; }
    void setOnboarded(bool v);
    bool morningBrief() const { return m_morningBrief; }
    void setMorningBrief(bool v);
    QSet<QString> briefSlots() const { return m_briefSlots; }
    void setBriefSlots(const QSet<QString> &v);
    QStringList briefSlotList() const;
    void setBriefSlotList(const QStringList &v) { setBriefSlots(QSet<QString>(v.begin(), v.end())); }
    QString briefDays() const { return m_briefDays; }
    void setBriefDays(const QString &v);
    bool nudges() const { return m_nudges; }
    void setNudges(bool v);
    bool meetingAlerts() const { return m_meetingAlerts; }
    void setMeetingAlerts(bool v);
    bool deadlineNudges() const { return m_deadlineNudges; }
    void setDeadlineNudges(bool v);
    QString myName() const { return m_myName; }
    void setMyName(const QString &v);
    QStringList fillers() const { return m_fillers; }

    // Called after every change of remindHour with its hour (none for off).
    std::function<void(std::optional<int>)> onRemindHour;

    // Re-reads the synced keys and assigns what differs.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void addVocabularyWord(const QString &word);
    Q_INVOKABLE void removeVocabularyWord(const QString &word);

    // Removes the shortcut trigger keys from the group suite.
    static void clearShortcutTriggers(SettingsSuite *group = nullptr);

Q_SIGNALS:
    void engineChanged();
    void serverURLChanged();
    void punctuationChanged();
    void removeFillersChanged();
    void callAutoChanged();
    void vocabularyChanged();
    void remindHourChanged();
    void onboardedChanged();
    void morningBriefChanged();
    void briefSlotsChanged();
    void briefDaysChanged();
    void nudgesChanged();
    void meetingAlertsChanged();
    void deadlineNudgesChanged();
    void myNameChanged();

private:
    bool readBool(const char *key, bool fallback) const;
    QString readText(const char *key) const;
    RemindHour readRemindHour() const;
    QSet<QString> readBriefSlots(bool morningBrief) const;
    void storeBool(const char *key, bool v);
    void storeText(const char *key, const QString &v);

    SettingsSuite *m_store; // not owned
    Engine m_engine = Engine::Local;
    QString m_serverURL;
    bool m_punctuation = true;
    bool m_removeFillers = true;
    bool m_callAuto = true;
    QStringList m_vocabulary;
    RemindHour m_remindHour = RemindHour::Nine;
    bool m_onboarded = false;
    bool m_morningBrief = true;
    QSet<QString> m_briefSlots;
    QString m_briefDays = QStringLiteral("daily");
    bool m_nudges = true;
    bool m_meetingAlerts = true;
    bool m_deadlineNudges = true;
    QString m_myName;
    QStringList m_fillers;
};

} // namespace dunmar
