#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace dunmar {

class SettingsSuite;

// The user's consent to send anonymised examples for training: on exactly
// while "trainConsent" holds the current terms version. Switching off forgets
// the contributor: "trainContributor" goes, the sent count is reset and the
// back end is asked to forget its examples (ids it could not be told wait in
// "trainForget"). The queue of examples is `TrainingQueue` (src/cloud).
class Training : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the one training consent")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qint64 sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(bool needsNewConsent READ needsNewConsent NOTIFY needsNewConsentChanged)
public:
    static constexpr const char *kTermsVersion = "2026-10-09";
    static constexpr const char *kConsentKey = "trainConsent";
    static constexpr const char *kSentKey = "trainSent";
    static constexpr const char *kContributorKey = "trainContributor";
    static constexpr const char *kForgetKey = "trainForget";

    explicit Training(SettingsSuite *settings, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    qint64 sent() const { return m_sent; }
    bool needsNewConsent() const { return m_needsNewConsent; }

    void setEnabled(bool on);
    // The back end turned the stored consent down.
    void consentRefused();
    // The stored contributor id, made (random) when there is none.
    QString contributorID();
    // The stored contributor id as it stands (empty when none).
    QString storedContributor() const;
    // The back end accepted `count` more examples under the current contributor.
    void addSent(qint64 count);
    SettingsSuite *settings() const { return m_settings; }

    // Asks the back end to forget a contributor; false when it could not.
    std::function<QCoro::Task<bool>(QString)> forget;
    // The collection's (total, goal); none when the request failed.
    using Stats = std::pair<qint64, qint64>;
    std::function<QCoro::Task<std::optional<Stats>>()> fetchStats;

Q_SIGNALS:
    void enabledChanged();
    void sentChanged();
    void needsNewConsentChanged();

private:
    QCoro::Task<> forgetContributor(QString id);

    SettingsSuite *m_settings;
    bool m_enabled = false;
    qint64 m_sent = 0;
    bool m_needsNewConsent = false;
};

} // namespace dunmar
