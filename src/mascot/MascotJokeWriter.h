#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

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
    // Cloud-written items by kind name, in their stored order.
    using Stock = QMap<QString, QStringList>;

    static constexpr int kindCount = 11;
    static QList<Kind> allKinds();
    static QString kindName(Kind kind);
    static std::optional<Kind> kindNamed(const QString &name);
    static bool isDialogueKind(Kind kind);
    // The number the guest speaks with: talk 1, friends 2, bob 3, else 0.
    static int guestOf(Kind kind);

    // The stock's bounds (items a kind, characters an item, lines a
    // dialogue) and the said lines kept.
    static constexpr int maxStockItems = 200;
    static constexpr int maxItemLength = 500;
    static constexpr int maxDialogueLines = 12;
    static constexpr int maxSaid = 3000;
    // Between two unforced refreshes.
    static constexpr qint64 refreshSeconds = 3 * 3600;

    static MascotJokeWriter *shared();
    // A writer of its own over the given settings (tests); none: the
    // program's settings, looked up at each use.
    explicit MascotJokeWriter(SettingsSuite *settings, QObject *parent = nullptr);

    // Keys and requests in English (the ".en" keys, "lang" "en"); the program's
    // interface language unless set (tests).
    bool english() const { return m_english; }
    void setEnglish(bool english) { m_english = english; }
    QString saidKey() const;
    QString stockKey() const;
    QString stockAtKey() const;
    QString positionsKey(const QString &list) const;
    static inline const QString generatedKey = QStringLiteral("jokesGenerated");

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
    // The three end-of-day lines naming the end of the working day ("18:00"),
    // in the interface language or the one asked for.
    static QStringList afterHoursLines(const QString &time);
    static QStringList afterHoursLines(const QString &time, bool english);
    // What the helper panel shows while it listens.
    static QString listeningLine(bool night, int hour);
    static QStringList listenMorningLines();
    static QStringList listenNightLines();
    static QStringList listenDayLines();
    static QString listenLunchLine();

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
    QStringList saidLines() const;

    // Lower-cased letters and digits only: two lines are one when these agree.
    static QString normalized(const QString &text);
    // A cloud-written dialogue item ("a|…" the guest, any other label the host).
    static Dialogue parseDialogue(const QString &text, Kind kind);

    // The client the cloud-written lines come through; none: built-ins only.
    void setCloud(DunmarCloud *cloud);
    // Awaited before a refresh asks the back end: makes sure the client has
    // an account (the app model's step).
    void setAccountStep(std::function<QCoro::Task<>()> step) { m_accountStep = std::move(step); }
    // Fetches this user's cloud-written lines when due (or when forced),
    // then calls done, if given.
    void refresh(bool force, std::function<void()> done = {});
    bool busy() const { return m_busy; }

    // The stored cloud-written items of a kind, as far as they are kept.
    QStringList stockItems(Kind kind) const;
    Stock stock() const;
    std::optional<QDateTime> stockAt() const;
    // Cloud-written items not said yet, of one kind and of all.
    int freshCount(Kind kind) const;
    int freshTotal() const;

    // A reply's "lines" as kept: only the kinds' keys, each item's "text"
    // without control characters (a dialogue keeps its line breaks), items
    // too long, dialogues of too many lines and empty items left out, at
    // most maxStockItems a kind. None when "lines" is not an object.
    struct Lines
    {
        Stock items;
        int droppedKeys = 0;
        int droppedItems = 0;
    };
    static std::optional<Lines> readLines(const QJsonValue &lines);
    // One item as kept, or none.
    static std::optional<QString> keptItem(const QString &item, Kind kind);
    // A dialogue of the local "jokesGenerated" lines ("<number>|text") in the
    // back end's labels ("a|" the guest, "b|" the host).
    static QString relabelled(const QString &item, Kind kind);

Q_SIGNALS:
    void busyChanged();

private:
    // The said list as stored, with how often each form is in it: read once
    // and kept while the stored list does not change under it.
    struct SaidMemory
    {
        QPointer<SettingsSuite> suite;
        QString key;
        QStringList lines;
        QHash<QString, int> counts;
        QMetaObject::Connection watch;
    };
    SettingsSuite *settings() const;
    const SaidMemory &said() const;
    bool isSaid(const QString &form) const { return said().counts.contains(form); }
    bool isFresh(const QString &item, Kind kind) const;
    void storeStock(const Stock &stock);
    void setBusy(bool busy);
    QCoro::Task<> runRefresh(bool force);
    QCoro::Task<> seedOldLines();
    QString lang() const;

    SettingsSuite *m_settings;
    QPointer<DunmarCloud> m_cloud;
    std::function<QCoro::Task<>()> m_accountStep;
    bool m_english;
    bool m_busy = false;
    mutable std::optional<SaidMemory> m_said;
    bool m_writingSaid = false;
};

} // namespace dunmar
