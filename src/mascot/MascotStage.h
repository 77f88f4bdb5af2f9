#pragma once

#include "mascot/MascotLook.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace dunmar {

class DemoRun;
class MascotJokeWriter;
class MascotLife;

// One spoken line of a desk scene: who says it (a speaker index of the
// stage) and what.
struct StageLine
{
    int speaker = 0;
    QString text;
    bool operator==(const StageLine &) const = default;
};
using StageDialogue = QList<StageLine>;

// The shared stage on which the desk mascots act together: whose page owns it,
// who says which line, a short reaction mood, a shared blink, and what has
// been played in this run. Views only read it; the scenes write it, and the
// desk, the app model, the assistant chat and the mascot clock call in.
// Nothing of it is saved.
class MascotStage : public QObject
{
    Q_OBJECT
    // "briefing", "assistant", or empty: the sidebar mascot performs.
    Q_PROPERTY(QString pageOwner READ pageOwnerText WRITE setPageOwnerText NOTIFY pageOwnerChanged)
    Q_PROPERTY(bool talking READ talking NOTIFY talkChanged)
    Q_PROPERTY(QString line READ lineText NOTIFY talkChanged)
    Q_PROPERTY(int speaker READ speaker NOTIFY talkChanged)
    // The raw mood name, empty while there is none.
    Q_PROPERTY(QString reaction READ reactionText NOTIFY reactionChanged)
    Q_PROPERTY(bool blink READ blink NOTIFY blinkChanged)
public:
    // Speaker indexes.
    enum Speaker { sidebar = 0, assistant = 1, messages = 2, bob = 3 };
    Q_ENUM(Speaker)

    static constexpr qint64 reactionMs = 1600;

    static MascotStage *shared();
    // A stage of its own (tests); the program uses shared().
    explicit MascotStage(QObject *parent = nullptr);
    ~MascotStage() override;

    // --- Owner page ---
    std::optional<QString> pageOwner() const { return m_pageOwner; }
    QString pageOwnerText() const { return m_pageOwner.value_or(QString()); }
    void setPageOwner(std::optional<QString> page);
    void setPageOwnerText(const QString &page);

    // --- Talk ---
    bool talking() const { return m_talking; }
    std::optional<QString> line() const { return m_line; }
    QString lineText() const { return m_line.value_or(QString()); }
    int speaker() const { return m_speaker; }
    // Shows a line at once (the scenes' line loop and the demo steps).
    void setTalk(bool talking, std::optional<QString> line, int speaker = 0);
    // Ends a running talk: talking false and no line; nothing otherwise.
    Q_INVOKABLE void hush();
    int hushCount() const { return m_hushes; }
    // How long a line stays: 1.6 s and 0.045 s per character.
    static qint64 lineMs(const QString &text);

    // --- Reaction and blink ---
    std::optional<MascotMood> reaction() const { return m_reaction; }
    QString reactionText() const { return m_reaction ? rawName(*m_reaction) : QString(); }
    // Shows the mood for 1.6 s from this call; a later call replaces it and
    // starts the 1.6 s again.
    void react(std::optional<MascotMood> mood);
    Q_INVOKABLE void reactHappy() { react(MascotMood::Happy); }
    bool blink() const { return m_blink; }
    void setBlink(bool on);

    // --- The assistant page's activity (written by the assistant chat) ---
    QDateTime lastActivity() const { return m_lastActivity; }
    void setLastActivity(const QDateTime &at) { m_lastActivity = at; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // --- Played in this run; only ever set ---
    bool talkedThisLaunch() const { return m_talkedThisLaunch; }
    QSet<QString> remarked() const { return m_remarked; }
    bool friendsTalked() const { return m_friendsTalked; }
    bool bobTalked() const { return m_bobTalked; }

    // --- Scene entries: each cancels the running scene first ---
    Q_INVOKABLE void remarkOnMessages(int rooms, int unread);
    Q_INVOKABLE void startChatter();
    Q_INVOKABLE void greetAssistant();
    // Cancels the running scene; the caller hushes.
    Q_INVOKABLE void cancelTalk();
    bool scenePlaying() const;
    // Plays a dialogue line by line, then hushes.
    QCoro::Task<> playLines(StageDialogue dialogue);
    // The assistant page's built-in dialogues, between speakers 1 and 0.
    static const QList<StageDialogue> &talkScript();
    // The messages page's remark for its chat list: "unread", "empty",
    // "many", or empty for none.
    static QString remarkKey(int rooms, int unread);

    // The mascot life and the line writer the scenes ask (tests); none:
    // the shared ones.
    void setLife(MascotLife *life);
    void setWriter(MascotJokeWriter *writer);
    MascotLife *life() const;
    MascotJokeWriter *writer() const;

    // --- The demo's steps (awaited by the mascot life's demo) ---
    // Every talk dialogue, the detail naming where the speaker sits.
    QCoro::Task<> playPlacementDemo(std::shared_ptr<DemoRun> run = {});
    // The dialogues under a title, the detail counting them and naming the speaker.
    QCoro::Task<> playDemoLine(QList<StageDialogue> dialogues, QString title, std::shared_ptr<DemoRun> run = {});
    // The speaker's name in the titled demo's detail; empty outside the table.
    static QString demoSpeakerName(int speaker);
    static constexpr qint64 placementGapMs = 1500;
    static constexpr qint64 titledLeadMs = 300;
    static constexpr qint64 titledGapMs = 1200;
    static constexpr qint64 demoBlinkMs = 380;

    // The laptop demo's simulated close of the messages mascot's laptop.
    Q_INVOKABLE void pokeLaptop() { Q_EMIT demoLaptopPoke(); }

Q_SIGNALS:
    void pageOwnerChanged();
    void talkChanged();
    void reactionChanged();
    void blinkChanged();
    void demoLaptopPoke();

private:
    class Scene;
    friend class Scene;
    std::shared_ptr<Scene> newScene();

    std::optional<QString> m_pageOwner;
    bool m_talking = false;
    std::optional<QString> m_line;
    int m_speaker = 0;
    int m_hushes = 0;
    std::optional<MascotMood> m_reaction;
    quint64 m_reactionGeneration = 0;
    bool m_blink = false;
    QDateTime m_lastActivity;
    bool m_busy = false;
    bool m_talkedThisLaunch = false;
    QSet<QString> m_remarked;
    bool m_friendsTalked = false;
    bool m_bobTalked = false;
    bool m_closing = false; // being destroyed: scenes end without asking anyone
    QPointer<MascotLife> m_life;
    QPointer<MascotJokeWriter> m_writer;
    // The running scene, kept until the next entry replaces it.
    std::shared_ptr<Scene> m_talkTask;
};

} // namespace dunmar
