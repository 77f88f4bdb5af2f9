#pragma once

#include "computer/ComputerRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

class DataVault;
class DunmarCloud;
class SettingsSuite;

namespace computer {

// What one status reply says, read off the main thread.
struct StatusReading {
    QString script;
    bool listForm = false;
    QList<Computer> computers;
    QList<ComputerJob> jobs;
};
StatusReading readStatus(const QJsonObject &reply, const Opener &opener, const QDateTime &now);
// Whether a job's answer must come sealed: unless its computer is known and does not seal.
bool jobSeals(const QJsonObject &job, const QList<Computer> &computers);

// The program's view of the user's computers through the back end: which
// computers run the agent, which jobs exist; sends sealed tasks, asks for
// keys, renames, removes and stops. No socket and no timer: whoever shows
// it polls it. Each screen or command owns its own; instances share only the
// stored choice "devComputer". Main thread.
class ComputerLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its screen")
    Q_PROPERTY(QString script READ script NOTIFY scriptChanged)
    Q_PROPERTY(bool multi READ multi NOTIFY multiChanged)
    Q_PROPERTY(QString freshKey READ freshKeyText NOTIFY freshKeyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
public:
    static inline const QString computerKey = QStringLiteral("devComputer");
    static inline const QString pairedKey = QStringLiteral("computerPaired");

    explicit ComputerLink(DataVault *vault = nullptr, SettingsSuite *settings = nullptr, QObject *parent = nullptr);

    const QList<Computer> &computers() const { return m_computers; }
    const QList<ComputerJob> &jobs() const { return m_jobs; }
    QString script() const { return m_script; }
    bool multi() const { return m_multi; }
    std::optional<QString> freshKey() const { return m_freshKey; }
    QString freshKeyText() const { return m_freshKey.value_or(QString()); }
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    QCoro::Task<> refresh(DunmarCloud &cloud);
    QCoro::Task<bool> send(QString text, DunmarCloud &cloud, QString folder, std::optional<QString> computerId);
    QCoro::Task<> requestKey(DunmarCloud &cloud, std::optional<QString> computerId, bool add);
    QCoro::Task<> rename(QString computerId, QString name, DunmarCloud &cloud);
    QCoro::Task<> remove(QString computerId, DunmarCloud &cloud);
    QCoro::Task<> cancel(QString jobId, DunmarCloud &cloud);

    std::optional<Computer> selectedComputer() const;
    std::optional<Computer> computerById(const QString &id) const;
    bool selectedSealed() const;

    static constexpr qsizetype nameLimit = 60;

Q_SIGNALS:
    void computersChanged();
    void jobsChanged();
    void scriptChanged();
    void multiChanged();
    void freshKeyChanged();
    void errorChanged();
    // The stored choice of computer changed.
    void selectionChanged();

private:
    void setError(std::optional<QString> error);
    void setScript(const QString &script);
    void setComputers(QList<Computer> computers);
    void setJobs(QList<ComputerJob> jobs);
    void setMulti(bool multi);
    void failWith(DunmarCloud &cloud, const QString &fallback);
    Opener opener() const;

    DataVault *m_vault;
    SettingsSuite *m_settings;
    QList<Computer> m_computers;
    QList<ComputerJob> m_jobs;
    QString m_script;
    bool m_multi = false;
    std::optional<QString> m_freshKey;
    std::optional<QString> m_error;
};

} // namespace computer
} // namespace dunmar
