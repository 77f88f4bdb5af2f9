#include "model/UserSettings.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

#include <algorithm>

namespace dunmar {

namespace {
const QString kEngine = QStringLiteral("engine");
const QString kVocabulary = QStringLiteral("vocabulary");
const QString kRemindHour = QStringLiteral("remindHour");
const QString kBriefSlots = QStringLiteral("briefSlots");
} // namespace

UserSettings::UserSettings(SettingsSuite *store, QObject *parent)
    : QObject(parent), m_store(store ? store : SettingsSuite::standard())
{
    m_fillers = appLanguageIsEnglish() ? englishFillers() : russianFillers();
    m_engine = readText("engine") == QLatin1String("server") ? Engine::Server : Engine::Local;
    m_serverURL = readText("serverURL");
    m_punctuation = readBool("punctuation", true);
    m_removeFillers = readBool("removeFillers", true);
    m_callAuto = readBool("callAuto", true);
    if (const auto words = m_store->stringListValue(kVocabulary))
        m_vocabulary = *words;
    else
        m_vocabulary = readBool("onboarded", false) ? defaultVocabulary() : QStringList();
    m_remindHour = readRemindHour();
    m_onboarded = readBool("onboarded", false);
    m_myName = readText("myName");
    m_store->remove(QStringLiteral("disabledFeatures"));
    m_morningBrief = readBool("morningBrief", true);
    m_briefSlots = readBriefSlots(m_morningBrief);
    m_nudges = readBool("nudges", true);
    m_briefDays = m_store->stringValue(QStringLiteral("briefDays")).value_or(QStringLiteral("daily"));
    m_meetingAlerts = readBool("meetingAlerts", true);
    m_deadlineNudges = readBool("deadlineNudges", true);
}

const QStringList &UserSettings::russianFillers()
{
    static const QStringList words{
        QStringLiteral("ну"),       QStringLiteral("короче"),     QStringLiteral("типа"),     QStringLiteral("э-э"),
        QStringLiteral("в общем"),  QStringLiteral("как бы"),     QStringLiteral("вот"),      QStringLiteral("значит"),
        QStringLiteral("это самое"), QStringLiteral("так сказать"), QStringLiteral("эм"),       QStringLiteral("мм"),
        QStringLiteral("ээ"),       QStringLiteral("а-а"),        QStringLiteral("собственно"),
    };
    return words;
}

const QStringList &UserSettings::englishFillers()
{
    static const QStringList words{
        QStringLiteral("um"),       QStringLiteral("uh"),      QStringLiteral("uhm"),     QStringLiteral("umm"),
        QStringLiteral("er"),       QStringLiteral("erm"),     QStringLiteral("ah"),      QStringLiteral("hmm"),
        QStringLiteral("mm"),       QStringLiteral("you know"), QStringLiteral("I mean"),  QStringLiteral("sort of"),
        QStringLiteral("kind of"),  QStringLiteral("basically"), QStringLiteral("literally"), QStringLiteral("like, you know"),
    };
    return words;
}

const QStringList &UserSettings::defaultVocabulary()
{
    static const QStringList words{QStringLiteral("Озон"), QStringLiteral("ПЭК"), QStringLiteral("дорнит"),
                                   QStringLiteral("Wildberries")};
    return words;
}

QString UserSettings::engineRaw(Engine e)
{
    return e == Engine::Server ? QStringLiteral("server") : QStringLiteral("local");
}

QString UserSettings::engineTitle(Engine e)
{
    return e == Engine::Server ? uiText("Свой сервер") : uiText("На этом компьютере");
}

std::optional<UserSettings::RemindHour> UserSettings::remindHourFromRaw(qint64 raw)
{
    switch (raw) {
    case 0:
        return RemindHour::Off;
    case 9:
        return RemindHour::Nine;
    case 10:
        return RemindHour::Ten;
    case 12:
        return RemindHour::Noon;
    default:
        return std::nullopt;
    }
}

std::optional<int> UserSettings::remindHourValue(RemindHour h)
{
    if (h == RemindHour::Off)
        return std::nullopt;
    return int(h);
}

QString UserSettings::remindHourTitle(RemindHour h, bool english)
{
    if (h == RemindHour::Off)
        return uiText("Нет");
    const int hour = int(h);
    if (!english)
        return QString::number(hour) + QStringLiteral(":00");
    return QString::number(hour) + QChar(0x00A0) + (h == RemindHour::Noon ? QStringLiteral("PM") : QStringLiteral("AM"));
}

QString UserSettings::remindHourTitle(RemindHour h)
{
    return remindHourTitle(h, appLanguageIsEnglish());
}

bool UserSettings::readBool(const char *key, bool fallback) const
{
    return m_store->boolValue(QLatin1String(key)).value_or(fallback);
}

QString UserSettings::readText(const char *key) const
{
    return m_store->stringValue(QLatin1String(key)).value_or(QString());
}

UserSettings::RemindHour UserSettings::readRemindHour() const
{
    const auto raw = m_store->intValue(kRemindHour);
    if (!raw)
        return RemindHour::Nine;
    return remindHourFromRaw(*raw).value_or(RemindHour::Nine);
}

QSet<QString> UserSettings::readBriefSlots(bool morningBrief) const
{
    if (const auto list = m_store->stringListValue(kBriefSlots))
        return QSet<QString>(list->begin(), list->end());
    return morningBrief ? QSet<QString>{QStringLiteral("morning")} : QSet<QString>{};
}

void UserSettings::storeBool(const char *key, bool v)
{
    m_store->setValue(QLatin1String(key), v);
}

void UserSettings::storeText(const char *key, const QString &v)
{
    m_store->setValue(QLatin1String(key), v);
}

#define DUNMAR_SETTER(Name, member, signal, storeCall)                                                                 \
    if (member == v)                                                                                                   \
        return;                                                                                                        \
    member = v;                                                                                                        \
    storeCall;                                                                                                         \
    Q_EMIT signal();

void UserSettings::setEngine(Engine v)
{
    DUNMAR_SETTER(engine, m_engine, engineChanged, m_store->setValue(kEngine, engineRaw(v)))
}
void UserSettings::setServerURL(const QString &v) { DUNMAR_SETTER(serverURL, m_serverURL, serverURLChanged, storeText("serverURL", v)) }
void UserSettings::setPunctuation(bool v) { DUNMAR_SETTER(punctuation, m_punctuation, punctuationChanged, storeBool("punctuation", v)) }
void UserSettings::setRemoveFillers(bool v) { DUNMAR_SETTER(removeFillers, m_removeFillers, removeFillersChanged, storeBool("removeFillers", v)) }
void UserSettings::setCallAuto(bool v) { DUNMAR_SETTER(callAuto, m_callAuto, callAutoChanged, storeBool("callAuto", v)) }
void UserSettings::setVocabulary(const QStringList &v) { DUNMAR_SETTER(vocabulary, m_vocabulary, vocabularyChanged, m_store->setValue(kVocabulary, QVariant(v).toList())) }
void UserSettings::setOnboarded(bool v) { DUNMAR_SETTER(onboarded, m_onboarded, onboardedChanged, storeBool("onboarded", v)) }
void UserSettings::setMorningBrief(bool v) { DUNMAR_SETTER(morningBrief, m_morningBrief, morningBriefChanged, storeBool("morningBrief", v)) }
void UserSettings::setBriefDays(const QString &v) { DUNMAR_SETTER(briefDays, m_briefDays, briefDaysChanged, storeText("briefDays", v)) }
void UserSettings::setNudges(bool v) { DUNMAR_SETTER(nudges, m_nudges, nudgesChanged, storeBool("nudges", v)) }
void UserSettings::setMeetingAlerts(bool v) { DUNMAR_SETTER(meetingAlerts, m_meetingAlerts, meetingAlertsChanged, storeBool("meetingAlerts", v)) }
void UserSettings::setDeadlineNudges(bool v) { DUNMAR_SETTER(deadlineNudges, m_deadlineNudges, deadlineNudgesChanged, storeBool("deadlineNudges", v)) }
void UserSettings::setMyName(const QString &v) { DUNMAR_SETTER(myName, m_myName, myNameChanged, storeText("myName", v)) }

void UserSettings::setBriefSlots(const QSet<QString> &v)
{
    DUNMAR_SETTER(briefSlots, m_briefSlots, briefSlotsChanged, m_store->setValue(kBriefSlots, QVariant(briefSlotList()).toList()))
}

void UserSettings::setRemindHour(RemindHour v)
{
    if (m_remindHour == v)
        return;
    m_remindHour = v;
    m_store->setValue(kRemindHour, qint64(int(v)));
    Q_EMIT remindHourChanged();
    if (onRemindHour)
        onRemindHour(remindHourValue(v));
}

#undef DUNMAR_SETTER

QStringList UserSettings::briefSlotList() const
{
    QStringList list(m_briefSlots.begin(), m_briefSlots.end());
    list.sort();
    return list;
}

void UserSettings::reload()
{
    setPunctuation(readBool("punctuation", true));
    setRemoveFillers(readBool("removeFillers", true));
    setCallAuto(readBool("callAuto", true));
    setRemindHour(readRemindHour());
    setMyName(readText("myName"));
    setMorningBrief(readBool("morningBrief", true));
    setBriefSlots(readBriefSlots(m_morningBrief));
    setNudges(readBool("nudges", true));
    setBriefDays(m_store->stringValue(QStringLiteral("briefDays")).value_or(QStringLiteral("daily")));
    setMeetingAlerts(readBool("meetingAlerts", true));
    setDeadlineNudges(readBool("deadlineNudges", true));
}

void UserSettings::addVocabularyWord(const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString lower = trimmed.toLower();
    if (std::any_of(m_vocabulary.begin(), m_vocabulary.end(), [&](const QString &w) { return w.toLower() == lower; }))
        return;
    m_vocabulary.append(trimmed);
    m_store->setValue(kVocabulary, QVariant(m_vocabulary).toList());
    Q_EMIT vocabularyChanged();
}

void UserSettings::removeVocabularyWord(const QString &word)
{
    const bool removed = m_vocabulary.removeAll(word) > 0;
    m_store->setValue(kVocabulary, QVariant(m_vocabulary).toList());
    if (removed)
        Q_EMIT vocabularyChanged();
}

void UserSettings::clearShortcutTriggers(SettingsSuite *group)
{
    SettingsSuite *suite = group ? group : SettingsSuite::group();
    for (const char *kind : {"action", "backTap", "control", "lock"})
        suite->remove(QStringLiteral("trigger.") + QLatin1String(kind));
}

} // namespace dunmar
