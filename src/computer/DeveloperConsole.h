#pragma once

#include "computer/ComputerLink.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class DataVault;
class SettingsSuite;

namespace computer {

// The state of the developer console: its own link, the view state its
// screens change, and the three stored values it shares with later consoles.
class DeveloperConsole : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(bool sending READ sending WRITE setSending NOTIFY sendingChanged)
    Q_PROPERTY(QString copied READ copiedText WRITE setCopied NOTIFY copiedChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear WRITE setConfirmClear NOTIFY confirmClearChanged)
    Q_PROPERTY(bool addingQuick READ addingQuick WRITE setAddingQuick NOTIFY addingQuickChanged)
    Q_PROPERTY(QString newQuick READ newQuick WRITE setNewQuick NOTIFY newQuickChanged)
    Q_PROPERTY(bool renaming READ renaming WRITE setRenaming NOTIFY renamingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(bool confirmRemove READ confirmRemove WRITE setConfirmRemove NOTIFY confirmRemoveChanged)
    Q_PROPERTY(QString legacyFolder READ legacyFolder WRITE setLegacyFolder NOTIFY storedChanged)
    Q_PROPERTY(QString folderMap READ folderMap WRITE setFolderMap NOTIFY storedChanged)
    Q_PROPERTY(QString ownQuick READ ownQuick WRITE setOwnQuick NOTIFY storedChanged)
public:
    enum class SetupMode { Setup, Rekey, Add };
    Q_ENUM(SetupMode)

    static inline const QString folderKey = QStringLiteral("devFolder");
    static inline const QString folderMapKey = QStringLiteral("devFolderMap");
    static inline const QString quickKey = QStringLiteral("devQuickOwn");

    explicit DeveloperConsole(DataVault *vault = nullptr, SettingsSuite *settings = nullptr, QObject *parent = nullptr);

    ComputerLink *link() const { return m_link; }
    QString task() const { return m_task; }
    bool sending() const { return m_sending; }
    std::optional<SetupMode> sheet() const { return m_sheet; }
    void setSheet(std::optional<SetupMode> sheet);
    // How the setup sheet opens for a mode: whether it adds a computer, whether it rekeys.
    static bool sheetAdds(SetupMode mode) { return mode == SetupMode::Add; }
    static bool sheetRekeys(SetupMode mode) { return mode == SetupMode::Rekey; }
    std::optional<QString> copied() const { return m_copied.isEmpty() ? std::nullopt : std::optional(m_copied); }
    bool confirmClear() const { return m_confirmClear; }
    bool addingQuick() const { return m_addingQuick; }
    QString newQuick() const { return m_newQuick; }
    bool renaming() const { return m_renaming; }
    QString newName() const { return m_newName; }
    bool confirmRemove() const { return m_confirmRemove; }

    QString copiedText() const { return m_copied; }
    void setTask(const QString &task);
    void setSending(bool sending);
    void setCopied(const QString &jobId);
    void setConfirmClear(bool shown);
    void setAddingQuick(bool adding);
    void setNewQuick(const QString &text);
    void setRenaming(bool renaming);
    void setNewName(const QString &name);
    void setConfirmRemove(bool shown);

    QString legacyFolder() const;
    QString folderMap() const;
    QString ownQuick() const;
    void setLegacyFolder(const QString &text);
    void setFolderMap(const QString &text);
    void setOwnQuick(const QString &text);

Q_SIGNALS:
    void taskChanged();
    void sendingChanged();
    void sheetChanged();
    void copiedChanged();
    void confirmClearChanged();
    void addingQuickChanged();
    void newQuickChanged();
    void renamingChanged();
    void newNameChanged();
    void confirmRemoveChanged();
    void storedChanged();

private:
    QString stored(const QString &key) const;
    void store(const QString &key, const QString &text);

    SettingsSuite *m_settings;
    ComputerLink *m_link;
    QString m_task;
    bool m_sending = false;
    std::optional<SetupMode> m_sheet;
    QString m_copied;
    bool m_confirmClear = false;
    bool m_addingQuick = false;
    QString m_newQuick;
    bool m_renaming = false;
    QString m_newName;
    bool m_confirmRemove = false;
};

} // namespace computer
} // namespace dunmar
