#include "HotkeyLogic.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using dunmar::bridge::HotkeyLogic;

namespace {

// A script of raw key events in virtual time: "d126@0.1" presses evdev key
// 126 at 0.1 s, "u126@0.2" releases it, "r126@0.3" is an auto-repeat press.
// The talk start fires when virtual time passes its due time. The result
// lists what the bridge reported: H for the summon, T1 and T0 for talking.
QString run(const QString &script, int hotkey = 54, int talkKey = 61)
{
    QStringList out;
    double due = -1;
    double now = 0;
    HotkeyLogic logic({
        [&] { out << QStringLiteral("H"); },
        [&](int on) { out << QStringLiteral("T%1").arg(on); },
        [&](double delay) { due = now + delay; },
        [&] { due = -1; },
    });
    logic.setHotkey(hotkey);
    logic.setTalkKey(talkKey);
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const auto parts = step.mid(1).split(u'@');
        const double at = parts.value(1).toDouble();
        if (due >= 0 && at >= due) {
            now = due;
            due = -1;
            logic.talkDue();
        }
        now = at;
        const QChar kind = step.at(0);
        logic.evdevKey(parts.value(0).toInt(), kind != u'u', kind == u'r', at);
    }
    if (due >= 0)
        logic.talkDue();
    return out.join(u',');
}

struct Case
{
    const char *name;
    const char *script;
    const char *expected;
    int hotkey = 54;
    int talkKey = 61;
};

// evdev keys: 126 right Meta (54), 125 left Meta (55), 100 right Alt (61),
// 42 left Shift (56), 54 right Shift (60), 30 the letter A, 58 Caps Lock.
const Case cases[] = {
    {"releases 0.44 s apart", "d126@0 u126@0.05 d126@0.3 u126@0.49", "H"},
    {"releases 0.45 s apart", "d126@0 u126@0.05 d126@0.3 u126@0.5", ""},
    {"three quick taps", "d126@0 u126@0.1 d126@0.2 u126@0.3 d126@0.4 u126@0.5", "H"},
    {"four quick taps", "d126@0 u126@0.1 d126@0.2 u126@0.3 d126@0.4 u126@0.5 d126@0.6 u126@0.7", "H,H"},
    {"right then left Command", "d126@0 u126@0.1 d125@0.2 u125@0.3", ""},
    {"another modifier between", "d126@0 u126@0.1 d42@0.15 u42@0.2 d126@0.25 u126@0.3", ""},
    {"typing between taps", "d126@0 u126@0.1 d30@0.15 u30@0.17 d126@0.2 u126@0.3", ""},
    {"typing while held, release still a tap", "d126@0 u126@0.1 d126@0.2 d30@0.25 u126@0.3 d126@0.4 u126@0.5", "H"},
    {"double tap of another key fires nothing", "d125@0 u125@0.1 d125@0.2 u125@0.3", ""},
    {"auto-repeat changes nothing", "d126@0 r126@0.03 u126@0.05 d126@0.3 r126@0.33 u126@0.49", "H"},
    {"Caps Lock is no key at all", "d126@0 u126@0.1 d58@0.15 u58@0.17 d126@0.2 u126@0.3", "H"},
    {"talk held 0.3 s", "d100@0 u100@0.3", "T1,T0"},
    {"talk held 0.2 s", "d100@0 u100@0.2", ""},
    {"typing before the start cancels it", "d100@0 d30@0.1 u100@0.5", ""},
    {"typing after the start goes on", "d100@0 d30@0.3 u100@0.5", "T1,T0"},
    {"talk taps never summon", "d100@0 u100@0.05 d100@0.1 u100@0.15", ""},
    {"talk key equal to the hot key", "d126@0 u126@0.5 d126@0.6 u126@0.7", "H", 54, 54},
    {"codes cut to 16 bits", "d126@0 u126@0.1 d126@0.2 u126@0.3", "H", 54 + 65536},
    {"a code outside the nine never fires", "d126@0 u126@0.1 d126@0.2 u126@0.3", "", 57},
    // Left Shift as the hot key: its release while right Shift is held is no
    // release (the shared flag stays), so the second tap never completes.
    {"other key of the pair still held", "d42@0 u42@0.1 d54@0.15 d42@0.2 u54@0.25 u42@0.3", "", 56},
    {"left Shift double tap", "d42@0 u42@0.1 d42@0.2 u42@0.3", "H", 56},
};

TEST(HotkeyLogic, Table)
{
    for (const auto &c : cases)
        EXPECT_EQ(run(QString::fromLatin1(c.script), c.hotkey, c.talkKey), QString::fromLatin1(c.expected)) << c.name;
}

} // namespace
