#include "computer/DeveloperConsole.h"

#include "platform/SettingsSuite.h"

namespace dunmar::computer {

DeveloperConsole::DeveloperConsole(DataVault *vault, SettingsSuite *settings, QObject *parent)
    : QObject(parent),
      m_settings(settings ? settings : SettingsSuite::standard()),
      m_link(new ComputerLink(vault, m_settings, this))
{
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == folderKey || key == folderMapKey || key == quickKey)
            Q_EMIT storedChanged();
    });
}

void DeveloperConsole::setSheet(std::optional<SetupMode> sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

namespace {

template<typename T>
void assign(DeveloperConsole *console, T &field, const T &value, void (DeveloperConsole::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT (console->*changed)();
}

} // namespace

void DeveloperConsole::setTask(const QString &task) { assign(this, m_task, task, &DeveloperConsole::taskChanged); }
void DeveloperConsole::setSending(bool sending) { assign(this, m_sending, sending, &DeveloperConsole::sendingChanged); }
void DeveloperConsole::setCopied(const QString &jobId) { assign(this, m_copied, jobId, &DeveloperConsole::copiedChanged); }
void DeveloperConsole::setConfirmClear(bool shown)
{
    assign(this, m_confirmClear, shown, &DeveloperConsole::confirmClearChanged);
}
void DeveloperConsole::setAddingQuick(bool adding)
{
    assign(this, m_addingQuick, adding, &DeveloperConsole::addingQuickChanged);
}
void DeveloperConsole::setNewQuick(const QString &text) { assign(this, m_newQuick, text, &DeveloperConsole::newQuickChanged); }
void DeveloperConsole::setRenaming(bool renaming) { assign(this, m_renaming, renaming, &DeveloperConsole::renamingChanged); }
void DeveloperConsole::setNewName(const QString &name) { assign(this, m_newName, name, &DeveloperConsole::newNameChanged); }
void DeveloperConsole::setConfirmRemove(bool shown)
{
    assign(this, m_confirmRemove, shown, &DeveloperConsole::confirmRemoveChanged);
}

QString DeveloperConsole::stored(const QString &key) const { return m_settings->stringValue(key).value_or(QString()); }

void DeveloperConsole::store(const QString &key, const QString &text)
{
    if (stored(key) != text || !m_settings->contains(key))
        m_settings->setValue(key, text);
}

QString DeveloperConsole::legacyFolder() const { return stored(folderKey); }
QString DeveloperConsole::folderMap() const { return stored(folderMapKey); }
QString DeveloperConsole::ownQuick() const { return stored(quickKey); }
void DeveloperConsole::setLegacyFolder(const QString &text) { store(folderKey, text); }
void DeveloperConsole::setFolderMap(const QString &text) { store(folderMapKey, text); }
void DeveloperConsole::setOwnQuick(const QString &text) { store(quickKey, text); }

} // namespace dunmar::computer
