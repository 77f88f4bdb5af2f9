#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

namespace dunmar {

class SettingsSuite;

// The days on which something was closed, stored as "yyyy-MM-dd" keys in
// the standard suite under "doneDays", oldest first, and the streaks read
// from them. Days are those of the user's zone (the clock's).

// The key of a day: "yyyy-MM-dd".
QString doneDayKey(const QDate &day);
// The key of the day that holds the moment in the user's zone.
QString doneDayKey(const QDateTime &moment);
// The day a key names, or an invalid date for a text that is no key.
QDate doneDayFromKey(const QString &key);

// The stored done days; none when "doneDays" is missing.
QSet<QString> storedDoneDays(const SettingsSuite &suite);

// Adds the moment's day to "doneDays" and drops every key older than the key
// of 370 days before the clock's now; the change notice follows the write.
void markDoneDay(SettingsSuite &suite, const QDateTime &moment);
// Stores exactly these days (the sync's received set); the notice follows.
void saveDoneDays(SettingsSuite &suite, const QSet<QString> &days);

// The consecutive done days ending today, or ending yesterday while today has
// nothing done yet; 0 when neither is a done day.
int currentStreak(const QDateTime &now, const QSet<QString> &days);
// The longest run of consecutive calendar days among the keys; keys that are
// no dates are passed over.
int bestStreak(const QSet<QString> &days);
int bestStreak(const SettingsSuite &suite);

// Told after every write of "doneDays" ("dunmar.streakChanged"): the sync
// takes it as a change of its life collection, the progress views redraw.
class StreakNotice : public QObject
{
    Q_OBJECT
public:
    static StreakNotice *shared();
    static inline const QString name = QStringLiteral("dunmar.streakChanged");

Q_SIGNALS:
    void streakChanged();

private:
    using QObject::QObject;
};

} // namespace dunmar
