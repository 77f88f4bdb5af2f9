#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DesktopHelper;
class SettingsSuite;

// What the helper's key page decides: the chosen call and talk keys (stored
// as "helperKey" and "helperTalkKey" and handed to the helper at once), the
// chips of both rows, the trust card, the hints and the summon. Its starting
// values are read when the page is made; the trust is read again whenever the
// program becomes active.
class HelperKeySettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int key READ key NOTIFY keysChanged)
    Q_PROPERTY(int talkKey READ talkKey NOTIFY keysChanged)
    Q_PROPERTY(bool trusted READ trusted NOTIFY trustedChanged)
    // Each chip: code, label, on. The talk row leaves out the call key.
    Q_PROPERTY(QVariantList callChips READ callChips NOTIFY keysChanged)
    Q_PROPERTY(QVariantList talkChips READ talkChips NOTIFY keysChanged)
    // The trust card's status line, and its second line (none when trusted).
    Q_PROPERTY(QString trustLine READ trustLine NOTIFY trustedChanged)
    Q_PROPERTY(QString trustNote READ trustNote NOTIFY trustedChanged)
    // Where the keys do not reach the helper from every program: the commands
    // for the desktop's own keyboard settings, each label, command and
    // copyLabel; none when they do.
    Q_PROPERTY(QVariantList desktopCommands READ desktopCommands NOTIFY commandsChanged)
    Q_PROPERTY(QString introduction READ introduction CONSTANT)
    // The how-to card's rows: icon, text.
    Q_PROPERTY(QVariantList howTo READ howTo CONSTANT)
public:
    // The program's helper and settings.
    explicit HelperKeySettings(QObject *parent = nullptr);
    HelperKeySettings(DesktopHelper *helper, SettingsSuite *settings, QObject *parent = nullptr);

    int key() const { return m_key; }
    int talkKey() const { return m_talkKey; }
    bool trusted() const { return m_trusted; }
    QVariantList callChips() const;
    QVariantList talkChips() const;
    virtual QString trustLine() const;
    virtual QString trustNote() const;
    QVariantList desktopCommands() const;
    QString introduction() const;
    QVariantList howTo() const;

    Q_INVOKABLE void chooseKey(int code);
    Q_INVOKABLE void chooseTalkKey(int code);
    Q_INVOKABLE void refreshTrust();
    // The helper's hints from their start, and the helper listening at once.
    Q_INVOKABLE void showHints();
    Q_INVOKABLE void summonNow();
    // Puts one of the desktop commands on the clipboard; its button then says so.
    Q_INVOKABLE void copyCommand(const QString &command);

Q_SIGNALS:
    void keysChanged();
    void trustedChanged();
    void commandsChanged();

protected:
    DesktopHelper *helper() const;
    SettingsSuite *settings() const { return m_settings; }

private:
    QPointer<DesktopHelper> m_helper;
    SettingsSuite *m_settings = nullptr;
    int m_key = 0;
    int m_talkKey = 0;
    bool m_trusted = false;
    QString m_copied; // the desktop command last put on the clipboard
};

} // namespace dunmar
