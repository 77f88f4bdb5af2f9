#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

namespace dunmar::test {

// The bridge's methods, properties and signals by the same names, recording
// what the helper asks of it.
class FakeBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool trusted MEMBER trusted)
    Q_PROPERTY(bool visible MEMBER visible)
public:
    bool trusted = true;
    bool visible = false;
    QStringList shown;      // every "show" text
    int hides = 0;
    int trustRequests = 0;
    QList<int> hotkeys, talkKeys;

    QJsonObject last() const { return shown.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(shown.last().toUtf8()).object(); }
    QString reply() const { return last().value(QStringLiteral("reply")).toString(); }
    QString mood() const { return last().value(QStringLiteral("mood")).toString(); }

    Q_INVOKABLE void setSettings(QObject *) {}
    Q_INVOKABLE void show(const QString &json)
    {
        shown << json;
        visible = true;
    }
    Q_INVOKABLE void hide()
    {
        ++hides;
        visible = false;
    }
    Q_INVOKABLE void requestTrust() { ++trustRequests; }
    Q_INVOKABLE void setHotkey(int code) { hotkeys << code; }
    Q_INVOKABLE void setTalkKey(int code) { talkKeys << code; }

Q_SIGNALS:
    void action(const QString &text);
    void hotkey();
    void talk(int on);
    void diagnostics(const QString &line);
};

} // namespace dunmar::test
