#include "model/LifeSyncCollection.h"
#include "briefings/progress/DoneDays.h"

#include "model/UserSettings.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "sync/CanonicalJson.h"
#include "tasks/WorkSchedule.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dunmar {

using sync::ItemMap;

namespace {

const QString dayPrefix = QStringLiteral("day.");
const QString wordPrefix = QStringLiteral("word.");
const QString prefPrefix = QStringLiteral("pref.");

bool isDay(const QString &text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

std::optional<QVariant> variantOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return QVariant(v.toBool());
    case QJsonValue::String:
        return QVariant(v.toString());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (const auto n = json::toInteger(d, -json::maxExactInteger, json::maxExactInteger))
            return QVariant(*n);
        return QVariant(d);
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &e : v.toArray()) {
            const auto x = variantOf(e);
            if (!x)
                return std::nullopt;
            list.append(*x);
        }
        return QVariant(list);
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const auto x = variantOf(it.value());
            if (!x)
                return std::nullopt;
            map.insert(it.key(), *x);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// The hours the preference stores: 0 (off), 9, 10 and 12.
bool isRemindHour(const QVariant &value)
{
    return UserSettings::remindHourFromRaw(value.toLongLong()).has_value();
}

} // namespace

const QList<LifeSyncCollection::Preference> &LifeSyncCollection::preferences()
{
    static const QList<Preference> list{
        {QStringLiteral("myName"), Kind::Text},          {QStringLiteral("removeFillers"), Kind::Flag},
        {QStringLiteral("punctuation"), Kind::Flag},     {QStringLiteral("callAuto"), Kind::Flag},
        {QStringLiteral("remindHour"), Kind::Integer, &isRemindHour},
        {QStringLiteral("morningBrief"), Kind::Flag},
        {QStringLiteral("briefSlots"), Kind::TextList},  {QStringLiteral("briefDays"), Kind::Text},
        {QStringLiteral("nudges"), Kind::Flag},          {QStringLiteral("meetingAlerts"), Kind::Flag},
        {QStringLiteral("deadlineNudges"), Kind::Flag},  {QStringLiteral("mascotStyle"), Kind::Text},
        {QStringLiteral("customPet"), Kind::Text},       {QStringLiteral("workSchedule"), Kind::Schedule},
        {QStringLiteral("chatQuickReaction"), Kind::Text},
    };
    return list;
}

std::optional<QJsonValue> LifeSyncCollection::toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(double(value.toLongLong()));
    case QMetaType::Double:
        return QJsonValue(value.toDouble());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant &e : value.toList()) {
            const auto j = toJson(e);
            if (!j)
                return std::nullopt;
            a.append(*j);
        }
        return QJsonValue(a);
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const auto j = toJson(it.value());
            if (!j)
                return std::nullopt;
            o.insert(it.key(), *j);
        }
        return QJsonValue(o);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> LifeSyncCollection::fromJson(const QJsonValue &value, Kind kind)
{
    const std::optional<QVariant> v = variantOf(value);
    if (!v)
        return std::nullopt;
    switch (kind) {
    case Kind::Text:
        return value.isString() ? v : std::nullopt;
    case Kind::Flag:
        return value.isBool() ? v : std::nullopt;
    case Kind::Integer:
        return v->typeId() == QMetaType::LongLong ? v : std::nullopt;
    case Kind::TextList: {
        if (!value.isArray())
            return std::nullopt;
        for (const QJsonValue &e : value.toArray()) {
            if (!e.isString())
                return std::nullopt;
        }
        return v;
    }
    case Kind::Schedule:
        if (!value.isObject() || !WorkSchedule::fromHours(v->toMap()))
            return std::nullopt;
        return v;
    }
    return std::nullopt;
}

ItemMap LifeSyncCollection::exportItems()
{
    ItemMap out;
    for (const QString &day : m_suite.stringListValue(doneDaysKey).value_or(QStringList{}))
        out.insert(dayPrefix + day, QByteArrayLiteral("1"));
    for (const QString &word : m_settings.vocabulary())
        out.insert(wordPrefix + word.toLower(), sync::canonical(QJsonValue(word)));
    for (const Preference &p : preferences()) {
        if (!m_suite.contains(p.key))
            continue;
        if (const auto j = toJson(m_suite.value(p.key)))
            out.insert(prefPrefix + p.key, sync::canonical(*j));
    }
    return out;
}

QCoro::Task<sync::ApplyOutcome> LifeSyncCollection::apply(ItemMap merged)
{
    QSet<QString> days;
    QStringList remoteWords;
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        if (it.key().startsWith(dayPrefix)) {
            const QString day = it.key().mid(dayPrefix.size());
            if (isDay(day))
                days.insert(day);
            else
                platform::log(QStringLiteral("синхронизация: life — день «%1» не дата, пропущен").arg(day));
        } else if (it.key().startsWith(wordPrefix)) {
            const auto v = sync::parseJson(it.value());
            if (v && v->isString())
                remoteWords.append(v->toString());
        }
    }

    // Day marks.
    const QStringList stored = m_suite.stringListValue(doneDaysKey).value_or(QStringList{});
    if (QSet<QString>(stored.begin(), stored.end()) != days)
        saveDoneDays(m_suite, days);

    // Vocabulary: the words here that stay, in their order and letter case, then the new ones.
    QSet<QString> remoteLower;
    for (const QString &w : remoteWords)
        remoteLower.insert(w.toLower());
    QStringList words;
    QSet<QString> keptLower;
    for (const QString &w : m_settings.vocabulary()) {
        if (remoteLower.contains(w.toLower())) {
            words.append(w);
            keptLower.insert(w.toLower());
        }
    }
    QStringList added;
    for (const QString &w : remoteWords) {
        if (!keptLower.contains(w.toLower()))
            added.append(w);
    }
    std::sort(added.begin(), added.end());
    words += added;
    if (words != m_settings.vocabulary())
        m_settings.setVocabulary(words);

    // Preferences: only values of their kind; a preference is never removed here.
    for (const Preference &p : preferences()) {
        const auto it = merged.constFind(prefPrefix + p.key);
        if (it == merged.constEnd())
            continue;
        const auto parsed = sync::parseJson(it.value());
        const std::optional<QVariant> value = parsed ? fromJson(*parsed, p.kind) : std::nullopt;
        if (!value) {
            platform::log(QStringLiteral("синхронизация: life — значение «%1» не того вида, пропущено").arg(p.key));
            continue;
        }
        if (p.inRange && !p.inRange(*value)) {
            platform::log(QStringLiteral("синхронизация: life — значение «%1» вне допустимого, пропущено").arg(p.key));
            continue;
        }
        if (m_suite.contains(p.key)) {
            const auto here = toJson(m_suite.value(p.key));
            if (here && sync::canonical(*here) == it.value())
                continue;
        }
        m_suite.setValue(p.key, *value);
    }
    m_settings.reload();
    m_schedule.reload();
    sync::ApplyOutcome outcome;
    outcome.saved = m_suite.flush();
    co_return outcome;
}

void LifeSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QSet<QString> keys{doneDaysKey, QStringLiteral("vocabulary")};
    for (const Preference &p : preferences())
        keys.insert(p.key);
    QObject::connect(&m_suite, &SettingsSuite::valueChanged, context, [keys, changed](const QString &key) {
        if (keys.contains(key))
            changed();
    });
    // Every write of the done days, also one that leaves them as they were.
    QObject::connect(StreakNotice::shared(), &StreakNotice::streakChanged, context, [changed] { changed(); });
}

} // namespace dunmar
