#pragma once

#include "kit/CommandListener.h"
#include "kit/Navigation.h"
#include "assistant/AssistantEngine.h"
#include "assistant/AssistantReply.h"
#include "people/PeopleStore.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"
#include "voiceflow/VoiceFlow.h"
#include "voiceflow/VoiceKind.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class Timer;

namespace assistant {

// The voice command sheet: it listens for one command, hands it to the
// assistant with no history and shows what came back (done with its undo,
// an answer, a failure, a list to tick or a person to pick). Its listener
// moves the app-wide voice mark while the sheet is the one open.
class CommandSheetModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::assistant::Engine *engine READ engine WRITE setEngine NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::VoiceFlow *voice READ voice WRITE setVoice NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::PeopleStore *people READ people WRITE setPeople NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY servicesChanged)
    Q_PROPERTY(dunmar::CommandListener *ear READ ear CONSTANT)

    Q_PROPERTY(int phase READ phaseValue NOTIFY changed)
    Q_PROPERTY(bool micActive READ micActive NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(QString markLabel READ markLabel NOTIFY changed)
    Q_PROPERTY(QString listeningTitle READ listeningTitle NOTIFY changed)
    Q_PROPERTY(QString example READ example NOTIFY changed)
    Q_PROPERTY(int hintIndex READ hintIndex NOTIFY changed)
    Q_PROPERTY(QString heard READ heard NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString personTitle READ personTitle NOTIFY changed)
    Q_PROPERTY(QVariantList persons READ persons NOTIFY changed)
    Q_PROPERTY(QVariantMap whoCard READ whoCard NOTIFY changed)
public:
    enum Phase { Listening, Thinking, Done, Answer, Failed, Choose, Person };
    Q_ENUM(Phase)

    static constexpr qint64 exampleMs = 3400;
    static constexpr qint64 resetMs = 600;
    static constexpr qint64 typingMs = 450;

    using Runner = std::function<QCoro::Task<AssistantReply>(QString)>;
    // Starts a recording; true when it records.
    using Recorder = std::function<QCoro::Task<bool>(VoiceKind)>;

    explicit CommandSheetModel(QObject *parent = nullptr);
    // Tests listen through their own recogniser.
    explicit CommandSheetModel(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent = nullptr);
    ~CommandSheetModel() override;

    void classBegin() override {}
    void componentComplete() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    Engine *engine() const { return m_engine; }
    void setEngine(Engine *engine);
    VoiceFlow *voice() const { return m_voice; }
    void setVoice(VoiceFlow *voice);
    PeopleStore *people() const { return m_people; }
    void setPeople(PeopleStore *people);
    TeamStore *team() const { return m_team; }
    void setTeam(TeamStore *team);
    TeamMembers *members() const { return m_members; }
    void setMembers(TeamMembers *members);
    CommandListener *ear() const { return m_ear; }
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    void setRecorder(Recorder recorder) { m_recorder = std::move(recorder); }

    static QStringList examples();
    static QStringList hintWords(bool english);
    QStringList hintNames() const;

    Phase phase() const { return m_phase; }
    int phaseValue() const { return int(m_phase); }
    bool micActive() const;
    bool starting() const { return m_starting; }
    QString markLabel() const;
    QString listeningTitle() const;
    QString example() const;
    int hintIndex() const { return m_hintIndex; }
    QString heard() const { return m_heard; }
    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    bool canUndo() const { return m_canUndo; }
    QString question() const { return m_question; }
    QString answer() const { return m_answer; }
    QString message() const { return m_message; }
    bool hasUndo() const { return bool(m_undo); }
    QString chooseTitle() const;
    QVariantList choices() const;
    QString confirmLabel() const;
    bool canConfirm() const { return !m_picked.isEmpty(); }
    QString personTitle() const;
    QVariantList persons() const;
    QVariantMap whoCard() const;
    QSet<QString> picked() const { return m_picked; }
    const std::optional<AssistantReply> &choice() const { return m_choice; }
    const std::optional<AssistantReply> &who() const { return m_who; }

    // The sheet has come on screen: listen (what QML's completion does).
    void appear();
    QCoro::Task<> startListening();
    void runHeard(const QString &text);
    QCoro::Task<> execute(QString text);
    void applyReply(const AssistantReply &reply, const QString &question);

    Q_INVOKABLE void tapMark();
    // "Ещё команда", "Ещё вопрос", "Сказать ещё раз".
    Q_INVOKABLE void listenAgain();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startMeeting() { startRecording(VoiceKind::Meeting); }
    Q_INVOKABLE void startNote() { startRecording(VoiceKind::Note); }
    void startRecording(VoiceKind kind);
    Q_INVOKABLE void switchToTyping();
    Q_INVOKABLE void undoLast();
    Q_INVOKABLE void declineChoice();
    Q_INVOKABLE void confirmChoice();
    Q_INVOKABLE void toggleChoice(const QString &id);
    Q_INVOKABLE void choosePerson(const QString &id);
    Q_INVOKABLE void cancelPersonPick();
    Q_INVOKABLE void reopenPersonPick();
    void reset();

    // The initials on a person's circle: the first letter of each of the
    // first two words, upper-cased; "?" when there are none.
    static QString initials(const QString &name);

Q_SIGNALS:
    void activeChanged();
    void servicesChanged();
    void changed();

private:
    bool shownNow() const;
    void followShown();
    void switchedOff();
    void followMark();
    void followExamples();
    void setPhase(Phase phase);
    void setStarting(bool starting);
    void listenLater();

    CommandListener *m_ear = nullptr; // child
    QPointer<Navigation> m_nav;
    QPointer<Engine> m_engine;
    QPointer<VoiceFlow> m_voice;
    QPointer<PeopleStore> m_people;
    QPointer<TeamStore> m_team;
    QPointer<TeamMembers> m_members;
    Runner m_runner;
    Recorder m_recorder;

    bool m_active = false;
    bool m_complete = false;
    bool m_shown = false; // active and the open sheet
    Phase m_phase = Listening;
    QString m_heard;
    QString m_icon, m_title, m_detail;
    bool m_canUndo = false;
    QString m_question, m_answer, m_message;
    std::function<bool()> m_undo;
    std::optional<AssistantReply> m_choice;
    QSet<QString> m_picked;
    std::optional<AssistantReply> m_who;
    int m_hintIndex = 0;
    bool m_starting = true;
    Timer *m_examples = nullptr; // child
    Timer *m_reset = nullptr;    // child
};

} // namespace assistant
} // namespace dunmar
