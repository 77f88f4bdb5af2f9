#pragma once

#include "llm/Pending.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

class SettingsSuite;

// The user's one-time choice whether text may go to the back end's model,
// kept under "cloudAIConsent" ("allowed" or "device"; absent while undecided).
// The card that asks is shown by a host view (CloudConsentHost.qml) that
// attaches itself; with no host attached nothing is asked and nothing is sent.
class CloudConsent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString choice READ choiceText WRITE setChoiceText NOTIFY choiceChanged)
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY cardShownChanged)
    Q_PROPERTY(bool deviceOnlyAlertShown READ deviceOnlyAlertShown NOTIFY deviceOnlyAlertShownChanged)
public:
    enum class Choice { Allowed, Device };

    static CloudConsent *shared();
    static CloudConsent *create(QQmlEngine *, QJSEngine *);
    // Forgets the shared instance so that the next use reads the setting anew (tests).
    static void resetShared();

    // The suite holding the choice (the standard one when null).
    explicit CloudConsent(SettingsSuite *settings, QObject *parent = nullptr);

    std::optional<Choice> choice() const { return m_choice; }
    // Every assignment is saved at once.
    void setChoice(std::optional<Choice> choice);
    static QString rawValue(Choice choice);

    // True when text may go to the back end's model. Undecided: shows the card
    // and waits; every caller that comes meanwhile shares the one question.
    QCoro::Task<bool> ask();
    // False only when the user chose the device.
    bool mayUseCloud() const { return m_choice != Choice::Device; }
    // Tells a device-only user, once per run, why no model answered.
    void explainDeviceOnly();

    bool cardShown() const { return m_cardShown; }
    bool deviceOnlyAlertShown() const { return m_alertShown; }
    bool explained() const { return m_explained; }

    // The host view: present while a window can show the card.
    Q_INVOKABLE void attachHost(QObject *host);
    Q_INVOKABLE void detachHost(QObject *host);
    bool hasHost() const { return !m_host.isNull(); }
    // The card's answer: "allowed" or "device".
    Q_INVOKABLE void answer(const QString &choice);
    // The card left the screen without an answer.
    Q_INVOKABLE void cardGone();
    Q_INVOKABLE void dismissDeviceOnlyAlert();

    // Whether the application is active; the program's state by default.
    std::function<bool()> appActive;

Q_SIGNALS:
    void choiceChanged();
    void cardShownChanged();
    void deviceOnlyAlertShownChanged();

private:
    QString choiceText() const { return m_choice ? rawValue(*m_choice) : QString(); }
    void setChoiceText(const QString &text);
    void saveChoice();
    void finishQuestion(bool value);
    bool isActive() const;

    SettingsSuite *m_settings;
    std::optional<Choice> m_choice;
    std::optional<Pending<bool>> m_asking;
    bool m_explained = false;
    bool m_cardShown = false;
    bool m_alertShown = false;
    QPointer<QObject> m_host;
};

} // namespace dunmar
