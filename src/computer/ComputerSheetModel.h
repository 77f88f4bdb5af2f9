#pragma once

#include "cloud/DunmarCloud.h"
#include "computer/ComputerLink.h"
#include "computer/PromptPill.h"
#include "kit/CommandListener.h"
#include "kit/KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>


namespace dunmar {

class DataVault;
class ReadAloud;
class SecretClipboard;
class SettingsSuite;
class Timer;

namespace computer {

// One job as its card reads it: id, text, status, the status line, the
// answer and whether it may be copied and read aloud.
QVariantMap jobCard(const ComputerJob &job);

// What the computer sheet shows and does: the status of the chosen computer,
// the setup card, the task field with dictation, and the jobs with their
// answers. Polls its own link every 3 s between start() and stop().
class ComputerSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY changed)
    Q_PROPERTY(bool rekey READ rekey WRITE setRekey NOTIFY changed)
    Q_PROPERTY(dunmar::computer::ComputerLink *link READ link CONSTANT)
    Q_PROPERTY(dunmar::CommandListener *listener READ listener CONSTANT)
    Q_PROPERTY(dunmar::KeyedListModel *jobs READ jobs CONSTANT)
    Q_PROPERTY(QString task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY taskChanged)
    Q_PROPERTY(bool sendShown READ sendShown NOTIFY taskChanged)
    Q_PROPERTY(QString fieldPrompt READ fieldPrompt NOTIFY taskChanged)
    Q_PROPERTY(QString openJob READ openJob NOTIFY openJobChanged)
    Q_PROPERTY(QString agent READ agent WRITE setAgent NOTIFY changed)
    Q_PROPERTY(QString customCommand READ customCommand WRITE setCustomCommand NOTIFY changed)
    Q_PROPERTY(bool edits READ edits WRITE setEdits NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(bool statusShown READ statusShown NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool guideShown READ guideShown NOTIFY changed)
    Q_PROPERTY(bool composerShown READ composerShown NOTIFY changed)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(dunmar::KeyedListModel *guide READ guide CONSTANT)
    Q_PROPERTY(QVariantList chips READ chips CONSTANT)
    Q_PROPERTY(QString connectCommand READ connectCommandText NOTIFY changed)
    Q_PROPERTY(bool jobsCaptionShown READ jobsCaptionShown NOTIFY changed)
    Q_PROPERTY(bool examplesShown READ examplesShown NOTIFY changed)
    Q_PROPERTY(QStringList examples READ examples CONSTANT)
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
public:
    static inline const QString agentKey = QStringLiteral("computerAgent");
    static inline const QString customKey = QStringLiteral("computerCustom");
    static inline const QString editsKey = QStringLiteral("computerEdits");
    static constexpr qint64 pollMs = 3000;

    // The shared vault, settings and a listener over the program's recogniser unless given.
    explicit ComputerSheetModel(QObject *parent = nullptr) : ComputerSheetModel(nullptr, nullptr, nullptr, parent) {}
    ComputerSheetModel(DataVault *vault, SettingsSuite *settings, CommandListener *listener,
                       QObject *parent = nullptr);
    ~ComputerSheetModel() override;

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    bool adding() const { return m_adding; }
    void setAdding(bool on);
    bool rekey() const { return m_rekey; }
    void setRekey(bool on);
    ComputerLink *link() const { return m_link; }
    CommandListener *listener() const { return m_listener; }
    KeyedListModel *jobs() const { return m_jobs; }
    // The shared secret clipboard unless one is given (tests).
    void setClipboard(SecretClipboard *board) { m_board = board; }

    QString task() const { return m_task; }
    void setTask(const QString &task);
    bool sending() const { return m_sending; }
    bool sendShown() const;
    QString fieldPrompt() const;
    QString openJob() const { return m_open; }

    QString agent() const;
    void setAgent(const QString &agent);
    QString customCommand() const;
    void setCustomCommand(const QString &text);
    bool edits() const;
    void setEdits(bool on);

    QString title() const;
    QString intro() const;
    bool statusShown() const;
    bool online() const;
    QString statusText() const;
    bool guideShown() const;
    bool composerShown() const { return !m_adding && !m_rekey; }
    QString mascotMood() const { return online() ? QStringLiteral("happy") : QStringLiteral("sleepy"); }
    QString error() const;
    // The card's rows, changed in place so a field being typed in stays.
    KeyedListModel *guide() const { return m_guide; }
    // The agent chips in their order: id and label; the one on is the stored agent.
    static QVariantList chips();
    QString connectCommandText() const;
    bool jobsCaptionShown() const;
    bool examplesShown() const;
    static QStringList examples();
    bool speaking() const;

    // What dictation leaves in the field: the heard words without spaces or line ends around them.
    static QString dictated(const QString &heard);
    Q_INVOKABLE dunmar::computer::PillLabel pill(const QString &text, bool strict) const
    {
        return promptPillLabel(text, strict);
    }

    // The sheet came on screen: the vault once, then the link every 3 s.
    Q_INVOKABLE void start();
    // A poll is due once the 3 s since the last one have passed.
    bool pollPending() const;
    // The sheet left the screen: polling, dictation and reading aloud stop.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void askForKey();
    Q_INVOKABLE void send();
    Q_INVOKABLE void toggleListening();
    Q_INVOKABLE void useExample(const QString &text);
    Q_INVOKABLE void toggleOpen(const QString &jobId);
    Q_INVOKABLE void copyCommand(const QString &command, bool secret);
    // The connect command into a new file only its owner reads; false with the reason on the error line.
    Q_INVOKABLE bool saveCommand(const QString &path);
    // The same into the home folder under the first free name of "dunmar-connect.sh", "dunmar-connect-2.sh", …
    Q_INVOKABLE bool saveCommandAtHome();
    static QString saveName(int attempt);
    Q_INVOKABLE void copyResult(const QString &jobId);
    // Asks the computer to stop a job that waits or runs.
    Q_INVOKABLE void stopJob(const QString &jobId);
    Q_INVOKABLE void readAloud(const QString &jobId);

Q_SIGNALS:
    void changed();
    void taskChanged();
    void openJobChanged();
    void speakingChanged();
    // The view shows a short notice: app.showNotice(symbol, text).
    void notice(const QString &symbol, const QString &text);
    // The task field takes the focus (an example) or gives it up (dictation).
    void focusWanted(bool focused);

private:
    void poll(quint64 run);
    void updateJobs();
    void updateGuide();
    void setSending(bool on);
    void setLocalError(const QString &text);
    std::optional<ComputerJob> jobById(const QString &id) const;
    QString stored(const QString &key) const;

    DataVault *m_vault;
    SettingsSuite *m_settings;
    ComputerLink *m_link;          // child
    CommandListener *m_listener;   // child unless given
    KeyedListModel *m_jobs;        // child
    KeyedListModel *m_guide;       // child
    Timer *m_poll;                 // child
    ReadAloud *m_voice;            // child
    SecretClipboard *m_board = nullptr;
    QPointer<DunmarCloud> m_cloud;
    bool m_adding = false;
    bool m_rekey = false;
    QString m_task;
    bool m_sending = false;
    QString m_open;
    QString m_localError;
    quint64 m_run = 0;      // the poll that runs; 0 while stopped
    quint64 m_runs = 0;
};

} // namespace computer
} // namespace dunmar
