#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class PreferenceWatch;
class SettingsSuite;

// What the recognition page shows and writes: where speech is recognised
// (on this computer or on the user's own server, whose address is stored as
// typed, every keystroke, and kept across switches and restarts; whether it
// may be used is decided when a recording is sent), filler removal, the
// automatic analysis of calls ("callAutoAnalyze", read by the calls engine)
// and the filler words removed.
class RecognitionPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The user's preferences (the app model's `settings`).
    Q_PROPERTY(QObject *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // Each {"raw", "title", "chosen"}: "local" then "server".
    Q_PROPERTY(QVariantList engines READ engines NOTIFY changed)
    Q_PROPERTY(bool serverShown READ serverShown NOTIFY changed)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY changed)
    Q_PROPERTY(QString serverPlaceholder READ serverPlaceholder CONSTANT)
    Q_PROPERTY(bool removeFillers READ removeFillers NOTIFY changed)
    Q_PROPERTY(bool callAutoAnalyze READ callAutoAnalyze NOTIFY changed)
    Q_PROPERTY(QStringList fillers READ fillers NOTIFY changed)
public:
    explicit RecognitionPageModel(QObject *parent = nullptr);
    // Tests give the suite "callAutoAnalyze" lives in.
    explicit RecognitionPageModel(SettingsSuite *suite, QObject *parent = nullptr);

    static constexpr const char *kCallAutoAnalyzeKey = "callAutoAnalyze";

    QObject *settings() const;
    void setSettings(QObject *settings);

    QVariantList engines() const;
    bool serverShown() const;
    QString serverURL() const;
    static QString serverPlaceholder();
    bool removeFillers() const;
    bool callAutoAnalyze() const;
    QStringList fillers() const;
    static QString engineTitle(const QString &raw);

    // Chooses "local" or "server"; anything else changes nothing.
    Q_INVOKABLE void setEngine(const QString &raw);
    Q_INVOKABLE void setServerURL(const QString &text);
    Q_INVOKABLE void setRemoveFillers(bool on);
    Q_INVOKABLE void setCallAutoAnalyze(bool on);

Q_SIGNALS:
    void settingsChanged();
    void changed();

private:
    QString engineRaw() const;

    QPointer<SettingsSuite> m_suite;
    PreferenceWatch *m_prefs; // child
};

} // namespace dunmar
