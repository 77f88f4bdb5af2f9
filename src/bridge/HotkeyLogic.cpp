#include "HotkeyLogic.h"

namespace dunmar::bridge {

void HotkeyLogic::cancelPending()
{
    if (m_pending) {
        m_pending = false;
        if (m_h.cancelTalk)
            m_h.cancelTalk();
    }
}

void HotkeyLogic::modifier(uint16_t code, bool down, double at)
{
    if (!modifierByCode(code))
        return;
    if (code == m_talkCode && code != m_keyCode) {
        if (down) {
            cancelPending();
            m_pending = true;
            if (m_h.scheduleTalk)
                m_h.scheduleTalk(kTalkDelay);
        } else {
            cancelPending();
            if (m_talking) {
                m_talking = false;
                if (m_h.talk)
                    m_h.talk(0);
            }
        }
        return;
    }
    if (down) {
        m_armed = code;
        return;
    }
    if (m_armed != code)
        return;
    m_armed.reset();
    if (m_lastTap && m_lastTap->code == code && at >= m_lastTap->at && at - m_lastTap->at < kDoubleTap - 1e-9) {
        m_lastTap.reset();
        if (code == m_keyCode && m_h.hotkey)
            m_h.hotkey();
    } else {
        m_lastTap = Tap {code, at};
    }
}

void HotkeyLogic::keyDown()
{
    m_lastTap.reset();
    if (!m_talking)
        cancelPending();
}

void HotkeyLogic::talkDue()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_talking = true;
    if (m_h.talk)
        m_h.talk(1);
}

void HotkeyLogic::evdevKey(int evdev, bool press, bool repeat, double at)
{
    if (repeat || evdev == kEvdevCapsLock)
        return;
    const auto key = modifierByEvdev(evdev);
    if (!key) {
        if (press)
            keyDown();
        return;
    }
    // Index of the key in the table: its "held" bit.
    int index = 0;
    while (kModifierKeys[index].evdev != evdev)
        ++index;
    m_held[index] = press;
    // A key counts as down while either key of its pair is held, as the
    // shared modifier flag says.
    bool pairDown = false;
    for (int i = 0; i < 9; ++i)
        if (kModifierKeys[i].pair == key->pair && m_held[i])
            pairDown = true;
    modifier(key->code, pairDown, at);
}

} // namespace dunmar::bridge
