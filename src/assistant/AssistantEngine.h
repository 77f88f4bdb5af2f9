#pragma once

#include "assistant/AssistantPrompt.h"
#include "assistant/AssistantReply.h"
#include "assistant/ComputerCommand.h"
#include "assistant/Executors.h"
#include "assistant/VoiceCommand.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <utility>

#include <qcorotask.h>

namespace dunmar {

class TextModel;

namespace assistant {

// The model the assistant would use now, and whether it runs on this machine.
struct ModelPick {
    TextModel *model = nullptr;
    bool onDevice = false;
};

// What the engine reads of the rest of the program.
struct EngineServices {
    std::function<QStringList()> knownNames;
    std::function<bool()> online;
    // The model to ask (its consent asked), or none.
    // `needed` false: the rules have an answer of their own.
    std::function<QCoro::Task<ModelPick>(bool needed)> chooseModel;
    std::function<AssistantPrompt::SummaryData()> summary;
    std::function<void(const QString &)> diagnostics;
    // An answer over the user's own data, when the program has one.
    std::function<QCoro::Task<std::optional<QString>>(QString question)> ask;
};

struct Executors {
    std::unique_ptr<ReminderActions> reminders;
    std::unique_ptr<TaskActions> tasks;
    std::unique_ptr<MeetingActions> meetings;
    std::unique_ptr<ScreenActions> screens;
    std::unique_ptr<AssignmentActions> assignments;
    std::unique_ptr<ProjectActions> projects;
    std::unique_ptr<PeopleActions> people;
    std::unique_ptr<RecordingActions> recordings;
    std::unique_ptr<PlanActions> plans;
    // Without it the computer command answers that no computer is linked.
    std::unique_ptr<ComputerCommand> computer;
};

using Exchange = std::pair<QString, QString>; // what was said, what was answered

// One request in, one reply out: the phrase rules, the how-to table and the
// model decide the commands, the executors carry them out.
class Engine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the app model")
public:
    static constexpr qint64 maxTokens = 700;
    static constexpr float temperature = 0.1f;
    static constexpr qint64 networkLimitMs = 8000;
    static constexpr qint64 deviceLimitMs = 30000;

    Engine(EngineServices services, Executors executors, QObject *parent = nullptr);
    ~Engine() override;

    QCoro::Task<AssistantReply> runCommand(QString text, QList<Exchange> earlier);
    QCoro::Task<QList<VoiceCommand>> modelCommands(QString request, QList<Exchange> earlier, bool needed);
    QCoro::Task<AssistantReply> performCommand(VoiceCommand command);

    // Whether the request or the last two exchanges speak of a meeting.
    static bool meetingContext(const QString &request, const QList<Exchange> &earlier);
    // Several replies folded into one.
    static AssistantReply summarise(const QList<AssistantReply> &replies);

    static QString offlineText();
    // The plain agenda of [from, to) from the stores, as an agenda command answers.
    QString agendaText(const QDateTime &from, const QDateTime &to, bool meetingsOnly)
    {
        return agenda(VoiceCommand::agenda(from, to, meetingsOnly));
    }
    // The names of the people the program knows.
    QStringList knownNames() const { return m_services.knownNames ? m_services.knownNames() : QStringList(); }

private:
    QString agenda(const VoiceCommand &command);
    QCoro::Task<AssistantReply> question(QString question);
    void log(const QString &line) const;

    EngineServices m_services;
    Executors m_executors;
};

// The model's answer, asked for as one JSON object, or none once limitMs
// passed on the clock. Only this request is given up; the model may go on with others.
QCoro::Task<std::optional<QString>> completeWithin(TextModel *model, QString system, QString user, qint64 maxTokens,
                                                   float temperature, qint64 limitMs, QObject *context);

} // namespace assistant
} // namespace dunmar
