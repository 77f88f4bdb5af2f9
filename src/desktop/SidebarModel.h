#pragma once

#include "desktop/NavigationPort.h"
#include "desktop/SidebarRules.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the desktop sidebar shows, for QML: the offered entries with their
// highlight and badge, the voice button, and the actions.
class SidebarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    // Each entry: key, title, symbol, group, highlighted, badge (text, empty
    // for none), badgeRole.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // The same entries by key, and the keys of each group (they change only
    // when the offered views change, so rows and their focus stay).
    Q_PROPERTY(QVariantMap entryMap READ entryMap NOTIFY changed)
    Q_PROPERTY(QStringList tabKeys READ tabKeys NOTIFY keysChanged)
    Q_PROPERTY(QStringList deskKeys READ deskKeys NOTIFY keysChanged)
    Q_PROPERTY(QStringList footKeys READ footKeys NOTIFY keysChanged)
    Q_PROPERTY(bool voiceShown READ voiceShown NOTIFY changed)
    // The voice flow records (the shell binds it to the flow).
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY changed)
    Q_PROPERTY(QString voiceTitle READ voiceTitle NOTIFY changed)
    Q_PROPERTY(QString voiceSymbol READ voiceSymbol NOTIFY changed)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    // Whether the header's mascot shows (the setting "mascotStyle" is not "none").
    Q_PROPERTY(bool mascotShown READ mascotShown NOTIFY changed)
public:
    explicit SidebarModel(QObject *parent = nullptr);

    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);

    QVariantList entries() const;
    QVariantMap entryMap() const;
    QStringList tabKeys() const { return m_keys.value(0); }
    QStringList deskKeys() const { return m_keys.value(1); }
    QStringList footKeys() const { return m_keys.value(2); }
    bool voiceShown() const;
    bool recording() const { return m_recording; }
    void setRecording(bool on);
    QString voiceTitle() const { return SidebarRules::voiceTitle(recording()); }
    QString voiceSymbol() const { return SidebarRules::voiceSymbol(recording()); }
    QString productName() const;
    bool mascotShown() const;

    // Chooses the entry of the key.
    Q_INVOKABLE void choose(const QString &key);
    Q_INVOKABLE void startVoice();

    // The port the rules act on (tests).
    NavigationPort &port() { return m_nav; }

Q_SIGNALS:
    void navigationChanged();
    void changed();
    void keysChanged();

private Q_SLOTS:
    void refresh();
    void openOfferedPage();

private:
    QList<SidebarEntry> shown() const;

    NavigationOf m_nav;
    QList<QMetaObject::Connection> m_watch;
    QList<QStringList> m_keys{{}, {}, {}};
    bool m_checkPending = false;
    bool m_recording = false;
};

} // namespace dunmar
