#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class Navigation;
class PeopleStore;
class SettingsSuite;

// Invitations sent from dossiers, kept under "personInvites" of the settings
// suite (JSON data: code → {"person", "at"}), forgotten after 30 days. Each
// operation reads the stored map afresh and writes it back when it changes.
class PersonInvites
{
public:
    struct Entry {
        QUuid person;
        QDateTime at;
        bool operator==(const Entry &) const = default;
    };
    using Map = QMap<QString, Entry>;

    static inline const QString key = QStringLiteral("personInvites");
    static constexpr qint64 freshSeconds = 2592000; // 30 days

    explicit PersonInvites(SettingsSuite *settings = nullptr); // the standard suite when none

    Map load() const; // fresh entries only
    void save(const Map &map) const;
    static bool isFresh(const Entry &entry);
    void add(const QString &code, const QUuid &person) const;
    std::optional<QDateTime> lastSent(const QUuid &person) const;
    void forget(const QUuid &person) const;

    // Every entry of the stored data that decodes (fresh or not); damage is logged.
    static Map decode(const QByteArray &data);
    static QByteArray encode(const Map &map);

    // Links the dossiers whose invitations were accepted. Accounts that are
    // not well-formed ids, or are the user's own, link nothing; the code is spent.
    // Static, so that the flow holds nothing that may go while it waits.
    static QCoro::Task<> linkAccepted(SettingsSuite *settings, DunmarCloud *cloud, PeopleStore *people, Navigation *nav);

    // The text shared with the invitation link: the first word of the name.
    static QString message(const QString &name, const QString &url);

private:
    SettingsSuite *m_settings;
};

// Asks the back end for an invitation (registering first when there is no
// account); on failure shows the notice and gives none.
struct InviteLink {
    QString code;
    QString url;
};
QCoro::Task<std::optional<InviteLink>> requestInvite(DunmarCloud *cloud, Navigation *nav);

} // namespace dunmar
