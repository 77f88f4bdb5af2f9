#include "people/ProfileLook.h"

#include "kit/Theme.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

using cloud::Profile;

QDateTime utc(int y, int m, int d, int h, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

Profile seen(std::optional<bool> online, std::optional<QDateTime> lastSeen)
{
    Profile p;
    p.online = online;
    p.lastSeen = lastSeen;
    return p;
}

TEST(PresenceText, Table)
{
    const QDateTime now = utc(2026, 12, 16, 9);
    const struct {
        Profile card;
        QDateTime now;
        std::optional<QString> text;
    } cases[] = {
        {seen(true, now.addDays(-2)), now, u"в сети"_qs},
        {seen(std::nullopt, std::nullopt), now, std::nullopt},
        {seen(false, std::nullopt), now, u"не в сети"_qs},
        {seen(std::nullopt, now.addSecs(-59)), now, u"был(а) в сети только что"_qs},
        {seen(false, now.addSecs(60)), now, u"был(а) в сети только что"_qs},
        {seen(false, now.addSecs(-60)), now, u"был(а) в сети 1 мин назад"_qs},
        {seen(false, now.addSecs(-119)), now, u"был(а) в сети 1 мин назад"_qs},
        {seen(false, now.addSecs(-3599)), now, u"был(а) в сети 59 мин назад"_qs},
        // Under an hour stays in minutes across midnight.
        {seen(false, utc(2026, 12, 15, 23, 30)), utc(2026, 12, 16, 0, 20), u"был(а) в сети 50 мин назад"_qs},
        {seen(false, utc(2026, 12, 16, 7, 5)), now, u"был(а) в сети сегодня в 07:05"_qs},
        {seen(false, utc(2026, 12, 15, 23, 30)), utc(2026, 12, 16, 1, 0), u"был(а) в сети вчера в 23:30"_qs},
        {seen(false, utc(2026, 12, 14, 23, 30)), now, u"был(а) в сети 14 дек."_qs},
        {seen(false, utc(2026, 3, 5, 12)), now, u"был(а) в сети 5 мар."_qs},
        {seen(false, utc(2025, 12, 31, 12)), utc(2026, 1, 2, 12), u"был(а) в сети 31 дек. 2025"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile::presenceText(c.card, c.now, QTimeZone::utc(), false), c.text)
            << c.text.value_or(u"(none)"_qs).toStdString();
}

TEST(PresenceText, DaysGoByTheUsersZone)
{
    // 22:30 UTC on the 15th is 01:30 on the 16th in Moscow.
    const Profile card = seen(false, utc(2026, 12, 15, 22, 30));
    const QDateTime now = utc(2026, 12, 16, 0, 30);
    EXPECT_EQ(profile::presenceText(card, now, QTimeZone::utc(), false), u"был(а) в сети вчера в 22:30"_qs);
    EXPECT_EQ(profile::presenceText(card, now, QTimeZone("Europe/Moscow"), false), u"был(а) в сети сегодня в 01:30"_qs);
}

TEST(PresenceText, EnglishFormatsTimesAndDatesForTheUnitedStates)
{
    const QString yesterday =
        *profile::presenceText(seen(false, utc(2026, 12, 15, 23, 30)), utc(2026, 12, 16, 1), QTimeZone::utc(), true);
    EXPECT_TRUE(yesterday.endsWith(u"11:30\u202FPM"_qs) || yesterday.endsWith(u"11:30 PM"_qs)) << yesterday.toStdString();
    const QString lastYear =
        *profile::presenceText(seen(false, utc(2025, 12, 31, 12)), utc(2026, 1, 2, 12), QTimeZone::utc(), true);
    EXPECT_TRUE(lastYear.endsWith(u"Dec 31, 2025"_qs)) << lastYear.toStdString();
}

TEST(AvatarLook, StableNameHash)
{
    const struct {
        QString text;
        int hash;
    } cases[] = {
        {u""_qs, 0},
        {u"a"_qs, 97},
        {u"ab"_qs, 31 * 97 + 98},
        {u"Я"_qs, 0x42F},
        {u"zzzz"_qs, 20096},             // wraps at 65536 twice
        {QString::fromUcs4(U"\U0001F600"), 0x1F600 - 65536}, // one scalar, not two code units
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile::stableNameHash(c.text), c.hash) << c.text.toStdString();
}

TEST(AvatarLook, Colour)
{
    const QColor orange = QColor::fromRgb(0xFF, 0x8A, 0x3D);
    EXPECT_EQ(profile::avatarColor(u"#FF8A3D"_qs, u"x"_qs), orange);
    EXPECT_EQ(profile::avatarColor(u"ff8a3d"_qs, u"y"_qs), orange);
    // "ab" hashes to 3105, which is 3 modulo 6.
    for (const QString &bad : {u""_qs, u"#F80"_qs, u"#GG8A3D"_qs, u"#FF8A3D0"_qs, u"##FF8A3D"_qs})
        EXPECT_EQ(profile::avatarColor(bad, u"ab"_qs), paletteColor(3)) << bad.toStdString();
    EXPECT_EQ(profile::avatarColor({}, u"acc-1"_qs), profile::avatarColor({}, u"acc-1"_qs));
}

TEST(AvatarLook, Letter)
{
    const struct {
        QString name, letter;
    } cases[] = {
        {u"  анна \n"_qs, u"А"_qs},
        {u"boris"_qs, u"B"_qs},
        {u"   "_qs, u"?"_qs},
        {u""_qs, u"?"_qs},
        {u"e\u0301va"_qs, u"E\u0301"_qs}, // a letter with a combining mark stays whole
        {QString::fromUcs4(U"\U0001F600 Smile"), QString::fromUcs4(U"\U0001F600")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile::avatarLetter(c.name), c.letter) << c.name.toStdString();
}

// 16 December 2026 is a Wednesday (weekday 4 with Sunday as 1).
TEST(AvatarLook, BadgeOrderAndWords)
{
    const QDateTime now = utc(2026, 12, 16, 20);
    auto card = [](bool online, std::optional<QDateTime> away, std::optional<QList<int>> days,
                   QString zone = u"UTC"_qs) {
        Profile p;
        p.online = online;
        p.awayUntil = away;
        if (days)
            p.schedule = cloud::Hours{*days, 540, 1080, zone};
        return std::optional<Profile>(p);
    };
    using profile::Badge;
    const struct {
        std::optional<Profile> card;
        Badge badge;
        QStringList words;
    } cases[] = {
        {std::nullopt, Badge::None, {}},
        {card(true, now.addSecs(600), QList<int>{1, 7}), Badge::Break, {u"на перерыве"_qs}},
        {card(true, now.addSecs(-1), QList<int>{1, 7}), Badge::DayOff, {u"выходной"_qs}},
        // A work day but past the hours: the dot when online.
        {card(true, std::nullopt, QList<int>{2, 3, 4, 5, 6}), Badge::Online, {u"в сети"_qs}},
        {card(false, std::nullopt, QList<int>{2, 3, 4, 5, 6}), Badge::None, {}},
        // In Tokyo it is already Thursday (5).
        {card(true, std::nullopt, QList<int>{4}, u"Asia/Tokyo"_qs), Badge::DayOff, {u"выходной"_qs}},
        {card(true, std::nullopt, std::nullopt), Badge::Online, {u"в сети"_qs}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(profile::avatarBadge(c.card, now), c.badge);
        EXPECT_EQ(profile::presenceWords(c.card, now), c.words);
    }
}

TEST(AvatarLook, BadgesStayLegibleWhenSmall)
{
    using profile::Badge;
    const auto dot = profile::badgeGeometry(Badge::Online, 20);
    EXPECT_DOUBLE_EQ(dot.diameter, 8);
    EXPECT_DOUBLE_EQ(dot.ring, 1.5);
    const auto cup = profile::badgeGeometry(Badge::Break, 104);
    EXPECT_NEAR(cup.diameter, 41.6, 1e-9);
    EXPECT_NEAR(cup.ring, 4.16, 1e-9);
    EXPECT_DOUBLE_EQ(profile::badgeGeometry(Badge::DayOff, 20).diameter, 14);
    EXPECT_DOUBLE_EQ(profile::badgeGeometry(Badge::Break, 20).diameter, 15);
}

} // namespace
} // namespace dunmar
