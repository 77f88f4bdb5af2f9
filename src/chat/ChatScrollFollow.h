#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// The message list's scroll controller: keeps the list at its newest
// message while the reader is near the bottom, leaves it alone while the
// user scrolls or reads further up, and flashes a message jumped to. The
// list reports its geometry and scroll phase; the follower answers with
// bottomWanted (how to move to the end) and centreWanted.
class ChatScrollFollow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the room model")
    Q_PROPERTY(bool stickToBottom READ stickToBottom NOTIFY stickToBottomChanged)
    Q_PROPERTY(QString highlighted READ highlighted NOTIFY highlightedChanged)
public:
    enum Move { Jump, Spring, Ease };
    Q_ENUM(Move)

    struct Geometry {
        double content = 0, inset = 0, container = 0, offset = 0;
        double fromBottom() const { return content - container - offset; }
    };
    static constexpr double nearBottom = 64;
    static constexpr double minimalChange = 0.5;
    static constexpr qint64 highlightMs = 1300;

    explicit ChatScrollFollow(QObject *parent = nullptr) : QObject(parent) {}

    bool stickToBottom() const { return m_stick; }
    QString highlighted() const { return m_highlighted; }
    bool pinning() const { return m_pinning; }
    bool userScrolling() const { return m_userScrolling; }

    // The move after a geometry change: a jump when more than a screenful
    // arrived, a spring when the content grew, an ease when the view shrank.
    static Move bottomMove(double growth, double container);

    // userScrolling: dragged or flicked by the user; animating: our own move.
    Q_INVOKABLE void phaseChanged(bool userScrolling, bool animating);
    Q_INVOKABLE void geometryChanged(double content, double inset, double container, double offset);
    // The list comes on screen.
    Q_INVOKABLE void listAppeared(bool hasMessages);
    // Asks for a message in the centre, flashed for a moment.
    Q_INVOKABLE void jumpTo(const QString &id);
    void messagesCountChanged(int oldCount, int newCount, bool lastIsMine);

    // A bubble that grew on request (an opened transcript, a longer text):
    // near the bottom the list springs to its end, else 30 ms later (the
    // bubble has its new frame) revealCheckWanted asks for the bubble's place.
    enum Reveal { NoReveal, RevealTop, RevealBottom };
    Q_ENUM(Reveal)
    static constexpr qint64 revealDelayMs = 30;
    // Bubble and list in the list's own coordinates (its top at 0).
    static Reveal revealMove(double bubbleTop, double bubbleHeight, double listHeight, double insetBottom,
                             double fromBottom);
    Q_INVOKABLE void followBottom(const QString &id);
    Q_INVOKABLE void revealTarget(const QString &id, double bubbleTop, double bubbleHeight, double listHeight);

Q_SIGNALS:
    void stickToBottomChanged();
    void highlightedChanged();
    void bottomWanted(dunmar::ChatScrollFollow::Move move);
    void centreWanted(const QString &id);
    void revealCheckWanted(const QString &id);
    // Scroll so that the bubble's top (tall ones) or its end shows.
    void messageWanted(const QString &id, bool top);

private:
    void followGrowth(const std::optional<Geometry> &old, const Geometry &now);
    bool m_stick = true;
    bool m_pinning = false;
    bool m_userScrolling = false;
    std::optional<Geometry> m_geo;
    QString m_highlighted;
};

} // namespace dunmar
