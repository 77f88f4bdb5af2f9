#pragma once

#include "PanelUpdate.h"

#include <QObject>
#include <QVariantList>

namespace dunmar::bridge {

// What the helper panel shows and what its clicks mean. The QML view draws
// from these properties and calls the invokables; every user action leaves
// as one action string.
class PanelModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mood READ mood NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
    Q_PROPERTY(bool dismissShown READ dismissShown NOTIFY changed)
    Q_PROPERTY(bool micListening READ micListening NOTIFY changed)
    Q_PROPERTY(QVariantList choices READ choiceList NOTIFY changed)
    Q_PROPERTY(bool writing READ writing NOTIFY changed)
    Q_PROPERTY(bool trayOpen READ trayOpen NOTIFY changed)
    Q_PROPERTY(bool animate READ animate NOTIFY changed)

public:
    explicit PanelModel(QObject *parent = nullptr);

    QString mood() const { return m_mood; }
    QString heard() const { return m_heard; }
    QString reply() const { return m_reply; }
    const QList<PanelChoice> &choices() const { return m_choices; }
    const PetLook &look() const { return m_look; }
    bool strict() const { return m_strict; }

    // The reply, else the heard text, else the mood's status line, else "".
    QString statusText() const;
    bool hasReply() const { return !m_reply.isEmpty(); }
    bool dismissShown() const;
    bool micListening() const;
    QVariantList choiceList() const;
    bool writing() const { return m_writing; }
    bool trayOpen() const { return m_trayOpen; }
    // The last change of layout should move smoothly (the mood changed).
    bool animate() const { return m_animate; }

    void apply(const PanelUpdate &update);

    // A button of the panel: "write" and "shots" act inside, others are sent.
    Q_INVOKABLE void press(const QString &id);
    Q_INVOKABLE void choose(const QString &id);
    // Return in the text box.
    Q_INVOKABLE void submit(const QString &text);
    // Escape in the text box.
    Q_INVOKABLE void closeWriting();
    Q_INVOKABLE void setTrayOpen(bool open);
    // A new screenshot reached the shelf; `visible` says the panel is on screen.
    void newShot(bool visible);

Q_SIGNALS:
    void changed();
    void action(const QString &text);
    // The mascot's one-off bounce.
    void speak();
    // The mascot's look, mood or strict mode changed.
    void lookChanged();
    void trayOpening();

private:
    QString m_mood = QStringLiteral("idle");
    QString m_heard;
    QString m_reply;
    QList<PanelChoice> m_choices;
    PetLook m_look;
    bool m_strict = false;
    bool m_writing = false;
    bool m_trayOpen = false;
    bool m_animate = false;
};

} // namespace dunmar::bridge
