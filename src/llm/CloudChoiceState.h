#pragma once

#include "llm/CloudConsent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What a view of the cloud choice shows and does: the privacy switch (on only
// while text may go to the cloud, with its state line) and the consent card's
// two answers (which of them holds). Choosing writes the consent at once.
class CloudChoiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The consent it shows; the shared one when not set.
    Q_PROPERTY(dunmar::CloudConsent *consent READ consent WRITE setConsent NOTIFY consentChanged)
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    Q_PROPERTY(QString stateLine READ stateLine NOTIFY changed)
    Q_PROPERTY(bool allowedHolds READ allowedHolds NOTIFY changed)
    Q_PROPERTY(bool deviceHolds READ deviceHolds NOTIFY changed)
public:
    explicit CloudChoiceState(QObject *parent = nullptr);

    CloudConsent *consent() const;
    void setConsent(CloudConsent *consent);

    // The switch: on exactly when the choice is "allowed"; turning it off
    // keeps the text on the device (there is no way back to undecided).
    bool on() const { return allowedHolds(); }
    void setOn(bool on);
    // "Спросим перед первым разбором", "Разрешено" or "Только на устройстве".
    QString stateLine() const;

    bool allowedHolds() const { return choice() == CloudConsent::Choice::Allowed; }
    bool deviceHolds() const { return choice() == CloudConsent::Choice::Device; }
    // An answer of the card: "allowed" or "device"; anything else is ignored.
    Q_INVOKABLE void choose(const QString &answer);

Q_SIGNALS:
    void consentChanged();
    void changed();

private:
    std::optional<CloudConsent::Choice> choice() const;
    void watch();

    QPointer<CloudConsent> m_consent;
    QMetaObject::Connection m_watch;
};

} // namespace dunmar
