#pragma once

#include "cloud/DunmarCloud.h"
#include "computer/DeveloperConsole.h"
#include "kit/KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace dunmar {

class CommandListener;
class CommandRecogniser;
class ReadAloud;
class DataVault;
class SettingsSuite;
class Timer;

namespace developer {

// What the developer console decides: the computer and folder tasks go to,
// the quick commands, the job cards, the computer actions and the setup
// sheet. It polls its link every 2.5 s while the page is shown, after the
// vault's first refresh. Main thread.
class ConsoleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY cloudChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(dunmar::computer::DeveloperConsole *state READ state CONSTANT)
    Q_PROPERTY(dunmar::KeyedListModel *jobs READ jobs CONSTANT)
    Q_PROPERTY(QVariantList computers READ computers NOTIFY computersChanged)
    Q_PROPERTY(bool multi READ multi NOTIFY computersChanged)
    Q_PROPERTY(bool hasComputer READ hasComputer NOTIFY computersChanged)
    Q_PROPERTY(QString computerName READ computerName NOTIFY computersChanged)
    Q_PROPERTY(bool online READ online NOTIFY computersChanged)
    Q_PROPERTY(QString presence READ presence NOTIFY computersChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY computersChanged)
    Q_PROPERTY(QString rekeyText READ rekeyText NOTIFY computersChanged)
    Q_PROPERTY(QStringList folders READ folders NOTIFY computersChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY computersChanged)
    Q_PROPERTY(QStringList quick READ quick NOTIFY quickChanged)
    Q_PROPERTY(QStringList ownQuick READ ownQuick NOTIFY quickChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(QString heard READ heard NOTIFY listeningChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
    Q_PROPERTY(bool sheetAdds READ sheetAdds NOTIFY sheetChanged)
    Q_PROPERTY(bool sheetRekeys READ sheetRekeys NOTIFY sheetChanged)
    Q_PROPERTY(QUrl sheetUrl READ sheetUrl CONSTANT)
public:
    static constexpr qint64 pollMs = 2500;
    static constexpr qint64 copiedMs = 2000;

    explicit ConsoleModel(QObject *parent = nullptr);
    ConsoleModel(DataVault *vault, SettingsSuite *settings, std::shared_ptr<CommandRecogniser> recogniser = {},
                 QObject *parent = nullptr);
    ~ConsoleModel() override;

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    computer::DeveloperConsole *state() const { return m_state; }
    KeyedListModel *jobs() const { return m_jobs; }

    QVariantList computers() const;
    bool multi() const;
    bool hasComputer() const;
    QString computerName() const;
    bool online() const;
    QString presence() const;
    QString hint() const;
    QString rekeyText() const;
    QStringList folders() const;
    QString folder() const;
    QStringList quick() const;
    QStringList ownQuick() const;
    bool canSend() const;
    QString error() const;
    bool listening() const;
    QString heard() const;
    bool speaking() const;
    bool sheetOpen() const { return m_state->sheet().has_value(); }
    bool sheetAdds() const;
    bool sheetRekeys() const;
    // The setup sheet, by its name in the computer area's views.
    static QUrl sheetUrl();

    Q_INVOKABLE void send();
    Q_INVOKABLE void fill(const QString &text);
    Q_INVOKABLE void chooseComputer(const QString &id);
    Q_INVOKABLE void chooseFolder(const QString &folder);
    Q_INVOKABLE void stop(const QString &jobId);
    Q_INVOKABLE void copyAnswer(const QString &jobId);
    Q_INVOKABLE QString copyLabel(const QString &jobId) const;
    // Reads an opened answer aloud, or stops the reading (a second click on any card).
    Q_INVOKABLE void readAloud(const QString &jobId);
    Q_INVOKABLE void toggleListening();

    Q_INVOKABLE void startRename();
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void askRemove();
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();

    Q_INVOKABLE void startQuick();
    Q_INVOKABLE void commitQuick();
    Q_INVOKABLE void cancelQuick();
    Q_INVOKABLE void removeQuick(const QString &text);

    Q_INVOKABLE void openSetup();
    Q_INVOKABLE void openAdd();
    Q_INVOKABLE void openRekey();
    Q_INVOKABLE void closeSheet();

    // One poll now; the timer calls it while shown.
    void poll();

Q_SIGNALS:
    void cloudChanged();
    void shownChanged();
    void computersChanged();
    void quickChanged();
    void canSendChanged();
    void errorChanged();
    void listeningChanged();
    void speakingChanged();
    void sheetChanged();
    // The job cards took the latest jobs.
    void rowsApplied();

private:
    std::optional<computer::Computer> selected() const;
    QString selectedId() const;
    void startPolling();
    void rebuildRows();
    CommandListener *ear();
    void hushEar();

    DataVault *m_vault;
    SettingsSuite *m_settings;
    std::shared_ptr<CommandRecogniser> m_recogniser;
    computer::DeveloperConsole *m_state;
    KeyedListModel *m_jobs;
    Timer *m_poll;
    Timer *m_copiedReset;
    CommandListener *m_ear = nullptr;
    ReadAloud *m_voice;
    QPointer<DunmarCloud> m_cloud;
    bool m_shown = false;
    bool m_vaultRead = false;
    bool m_polling = false;
    quint64 m_rowsGeneration = 0;
};

} // namespace developer
} // namespace dunmar
