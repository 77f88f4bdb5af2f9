#pragma once

#include "team/TeamStore.h"

#include <QString>

#include <optional>

namespace dunmar {

// The recipient typed or picked in an assignment form: the name and the
// phone that goes with it, a picked contact's or else the one last used for
// that name.
class Recipient
{
public:
    const QString &who() const { return m_who; }
    const std::optional<QString> &phone() const { return m_phone; }

    // A typed name: false when it is the one there. A pick keeps its phone
    // through the one change it causes; any other change looks the phone up.
    bool setWho(const QString &who, const TeamStore *team)
    {
        if (m_who == who)
            return false;
        m_who = who;
        if (!m_picked)
            m_phone = team ? team->phoneFor(who) : std::nullopt;
        m_picked = false;
        return true;
    }

    // A contact picked: its phone, then its name through setWho.
    void pickPhone(const QString &phone)
    {
        m_picked = true;
        m_phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    }

    // Set outright (an empty form, or a name and phone handed in).
    void reset(const QString &who = {}, const std::optional<QString> &phone = std::nullopt)
    {
        m_who = who;
        m_phone = phone;
        m_picked = false;
    }

private:
    QString m_who;
    std::optional<QString> m_phone;
    bool m_picked = false;
};

} // namespace dunmar
