#pragma once

#include "desktop/HelperKeySettings.h"

namespace dunmar {

// What the helper's page of the first-run flow decides: the keys and trust of
// the key page, and the try-it card, which waits for a double tap of the call
// key and turns once the helper reports one. Made when the page appears, it
// clears "helperTutorialSeen", so that the next summon starts the hints.
class HelperOnboarding : public HelperKeySettings
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool summoned READ summoned NOTIFY summonedChanged)
    Q_PROPERTY(QString header READ header NOTIFY summonedChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QString cap READ cap NOTIFY changed)
public:
    explicit HelperOnboarding(QObject *parent = nullptr);
    HelperOnboarding(DesktopHelper *helper, SettingsSuite *settings, QObject *parent = nullptr);

    bool summoned() const { return m_summoned; }
    QString header() const;
    QString prompt() const;
    QString cap() const;
    QString trustLine() const override;
    QString trustNote() const override;

Q_SIGNALS:
    void summonedChanged();
    void changed();

private:
    void appear();

    bool m_summoned = false;
};

} // namespace dunmar
