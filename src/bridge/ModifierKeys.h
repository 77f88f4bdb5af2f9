#pragma once

#include <cstdint>
#include <optional>

namespace dunmar::bridge {

// The nine modifier keys the hot keys may use, by the program's key codes
// (54 right Super … 63 Fn), with the evdev key each stands for here
// and the pair whose flag they share.
struct ModifierKey
{
    uint16_t code;     // the program's key code
    int evdev;         // linux/input-event-codes.h
    int pair;          // keys of one pair share a "down" flag
};

inline constexpr ModifierKey kModifierKeys[] = {
    {54, 126, 0},   // right Super   → KEY_RIGHTMETA
    {55, 125, 0},   // left Super    → KEY_LEFTMETA
    {56, 42, 1},    // left Shift    → KEY_LEFTSHIFT
    {58, 56, 2},    // left Alt      → KEY_LEFTALT
    {59, 29, 3},    // left Control  → KEY_LEFTCTRL
    {60, 54, 1},    // right Shift   → KEY_RIGHTSHIFT
    {61, 100, 2},   // right Alt     → KEY_RIGHTALT
    {62, 97, 3},    // right Control → KEY_RIGHTCTRL
    {63, 464, 4},   // Function      → KEY_FN
};

inline constexpr int kEvdevCapsLock = 58;

inline std::optional<ModifierKey> modifierByCode(uint16_t code)
{
    for (const auto &k : kModifierKeys)
        if (k.code == code)
            return k;
    return std::nullopt;
}

inline std::optional<ModifierKey> modifierByEvdev(int evdev)
{
    for (const auto &k : kModifierKeys)
        if (k.evdev == evdev)
            return k;
    return std::nullopt;
}

} // namespace dunmar::bridge
