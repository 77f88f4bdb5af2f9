#pragma once

#include "ModifierKeys.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace dunmar::bridge {

// The double tap of one modifier (summon) and the held modifier
// (push-to-talk), as a state machine over key events. Times are the events'
// own time stamps in seconds; the talk start is scheduled through the
// handlers, so that tests run it in virtual time.
class HotkeyLogic
{
public:
    static constexpr double kDoubleTap = 0.45;   // releases strictly less apart (to the microsecond)
    static constexpr double kTalkDelay = 0.22;

    struct Handlers
    {
        std::function<void()> hotkey;
        std::function<void(int)> talk;                  // 1 starts, 0 ends
        std::function<void(double delay)> scheduleTalk; // call talkDue() after `delay`
        std::function<void()> cancelTalk;
    };

    explicit HotkeyLogic(Handlers handlers) : m_h(std::move(handlers)) {}

    void setHotkey(int code) { m_keyCode = uint16_t(code); }
    void setTalkKey(int code) { m_talkCode = uint16_t(code); }
    uint16_t hotkey() const { return m_keyCode; }
    uint16_t talkKey() const { return m_talkCode; }
    bool talking() const { return m_talking; }

    // A modifier of the table changed: `code` went down or up.
    void modifier(uint16_t code, bool down, double at);
    // A press of any other key.
    void keyDown();
    // The scheduled talk start came due.
    void talkDue();

    // Raw evdev key events: modifiers of the table become modifier(), Caps
    // Lock and repeats are ignored, every other press is keyDown().
    void evdevKey(int evdev, bool press, bool repeat, double at);

private:
    void cancelPending();

    Handlers m_h;
    uint16_t m_keyCode = 54;
    uint16_t m_talkCode = 61;
    std::optional<uint16_t> m_armed;
    struct Tap { uint16_t code; double at; };
    std::optional<Tap> m_lastTap;
    bool m_pending = false;
    bool m_talking = false;
    bool m_held[9] = {};
};

} // namespace dunmar::bridge
