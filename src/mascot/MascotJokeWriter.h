#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dunmar {

class DunmarCloud;
class SettingsSuite;

// The one source of the mascots' free text: the lines the back end wrote for
// this user first, then the built-in lists, each line back only once its list
// has run out. Main thread only.
class MascotJokeWriter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    // In the order every kind is walked; the names are the stored keys.
    enum class Kind {
        solo,
        talk,
        friends,
        bob,
        nightSolo,
        nightMessages,
        nightAssistant,
        nightBob,
        remarkEmpty,
        remarkUnread,
        remarkMany,
    };
    Q_ENUM(Kind)

    // One line of a dialogue: 0 is the host mascot, the guest speaks with the
    // number of its dialogue kind (talk 1, friends 2, bob 3).
    struct DialogueLine
    {
        int speaker = 0;
        QString text;
        bool operator==(const DialogueLine &) const = default;
    };
    using Dialogue = QList<DialogueLine>;

    static MascotJokeWriter *shared();
    // A writer of its own over the given settings (tests); none: the
    // program's settings, looked up at each use.
    explicit MascotJokeWriter(SettingsSuite *settings, QObject *parent = nullptr);

    // The built-in lists.
    static QStringList soloLines();
    static QStringList nightSoloLines();
    static QStringList nightMessagesLines();
    static QStringList nightAssistantLines();
    static QStringList nightBobLines();
    static QStringList remarkEmptyLines();
    static QStringList remarkManyLines();
    static QStringList unreadLines(int count);
    static QList<Dialogue> friendsDialogues();
    static QList<Dialogue> bobDialogues();
    // The three end-of-day lines naming the end of the working day ("18:00").
    static QStringList afterHoursLines(const QString &time);
    // What the helper panel shows while it listens.
    static QString listeningLine(bool night, int hour);

    // The line to say of a line kind, recorded as said; builtIns is that
    // kind's non-empty built-in list.
    QString nextLine(Kind kind, const QStringList &builtIns);
    // A dialogue of a dialogue kind, all its texts recorded as said.
    Dialogue nextDialogue(Kind kind, const QList<Dialogue> &builtIns);
    // The chat list's remark for its rooms and unread messages, or none.
    std::optional<QString> messagesRemark(int rooms, int unread);
    // A position in 0 … count-1 not used lately for the key, remembered.
    int pickIndex(const QString &key, int count);
    void markSaid(const QStringList &lines);

    // Lower-cased letters and digits only: two lines are one when these agree.
    static QString normalized(const QString &text);
    // A cloud-written dialogue item ("a|…" the guest, any other label the host).
    static Dialogue parseDialogue(const QString &text, Kind kind);

    // The client the cloud-written lines come through; none: built-ins only.
    void setCloud(DunmarCloud *cloud);
    // Fetches this user's cloud-written lines when due (or when forced),
    // then calls done, if given.
    void refresh(bool force, std::function<void()> done = {});
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void busyChanged();

private:
    SettingsSuite *settings() const;

    SettingsSuite *m_settings;
    QPointer<DunmarCloud> m_cloud;
    bool m_busy = false;
};

} // namespace dunmar
