#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace dunmar {

// Captures one spoken phrase for the reminders tab: the text heard so far,
// whether it listens, the last failure, and the final text when it ends.
class DictationListener : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    bool listening() const { return m_listening; }
    QString error() const { return m_error; }

    // Starts listening with recognition biased towards the hints.
    virtual void start(const QStringList &hints) = 0;
    // Ends now and hands over what was heard.
    virtual void finish() = 0;

Q_SIGNALS:
    void textChanged();
    void listeningChanged();
    void errorChanged();
    // The final text, trimmed.
    void finished(const QString &text);

protected:
    void setText(const QString &text);
    void setListening(bool listening);
    void setError(const QString &error);

private:
    QString m_text;
    bool m_listening = false;
    QString m_error;
};

// The listener while the program has no speech recognition: it says so.
class UnavailableListener final : public DictationListener
{
    Q_OBJECT
public:
    using DictationListener::DictationListener;
    void start(const QStringList &hints) override;
    void finish() override {}
};

} // namespace dunmar
