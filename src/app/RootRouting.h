#pragma once

#include "kit/AppTypes.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class AppModel;

// What the root view decides: the plain look by root screen and mascot style,
// and the routing of the "open" requests of the app model to desk pages.
// The requests are watched from construction on: a request already set when
// the root view comes up is not routed.
class RootRouting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mascotStyle READ mascotStyle WRITE setMascotStyle NOTIFY mascotStyleChanged)
    Q_PROPERTY(bool contentToken READ contentToken NOTIFY contentTokenChanged)
    Q_PROPERTY(bool nightNap READ nightNap NOTIFY contentTokenChanged)
    // Which root branch shows: "onboarding", "app" or "page".
    Q_PROPERTY(QString branch READ branch NOTIFY contentTokenChanged)
    // The update banner waits until the first run is over: it would lie over its buttons.
    Q_PROPERTY(bool offersUpdates READ offersUpdates NOTIFY contentTokenChanged)
    // The person card cover: up while the app model names a person.
    Q_PROPERTY(bool personOpen READ personOpen NOTIFY personChanged)
    Q_PROPERTY(QString personId READ personId NOTIFY personChanged)
public:
    explicit RootRouting(QObject *parent = nullptr);
    RootRouting(AppModel *model, QObject *parent);

    // The plain look the root view writes, or nothing during onboarding.
    static std::optional<bool> plainLookFor(const AppScreen &screen, const QString &mascotStyle);
    // The identity token of the screen content: the content is rebuilt when it changes.
    static bool contentTokenFor(const AppScreen &screen, const QString &mascotStyle)
    {
        return plainLookFor(screen, mascotStyle).value_or(true);
    }
    // Mascots may sleep at night on every root screen but onboarding.
    static bool nightNapFor(const AppScreen &screen) { return screen.kind != AppScreen::Kind::Onboarding; }
    static bool offersUpdatesFor(const AppScreen &screen) { return screen.kind != AppScreen::Kind::Onboarding; }

    QString mascotStyle() const { return m_mascotStyle; }
    void setMascotStyle(const QString &style);
    bool contentToken() const { return m_token; }
    bool nightNap() const;
    bool offersUpdates() const;
    QString branch() const;
    bool personOpen() const;
    QString personId() const;
    // The person card was closed through its cover.
    Q_INVOKABLE void closePerson();

Q_SIGNALS:
    void mascotStyleChanged();
    void contentTokenChanged();
    // A desk page was chosen by a request (the view animates the change).
    void deskRouted();
    void personChanged();

private:
    void watch();
    void evaluate();
    void route(const AppDesk &desk);

    AppModel *m_model;
    QString m_mascotStyle = QStringLiteral("capsule");
    bool m_token = false;
};

} // namespace dunmar
