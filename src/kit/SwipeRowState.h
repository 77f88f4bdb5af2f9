#pragma once

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// Tells every swipe row that one started being dragged, so that only one row
// in the application is open at a time ("dunmar.swipeRowOpened").
class SwipeRowBus : public QObject
{
    Q_OBJECT
public:
    static SwipeRowBus *shared();
Q_SIGNALS:
    void opened(const QUuid &row);
};

// The state of one swipe row: a leading action (pin) revealed by dragging
// right, a trailing one (delete) by dragging left, a full swipe past the arm
// threshold, and an optional delete confirmation.
class SwipeRowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cardRadius READ cardRadius WRITE setCardRadius NOTIFY geometryChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY geometryChanged)
    Q_PROPERTY(double offset READ offset NOTIFY stateChanged)
    Q_PROPERTY(int open READ openSide NOTIFY stateChanged)
    Q_PROPERTY(bool armed READ armed NOTIFY stateChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(double openWidth READ openWidth NOTIFY geometryChanged)
public:
    enum Side { None = 0, Leading = 1, Trailing = 2 };
    Q_ENUM(Side)

    static constexpr qint64 pinDelayMs = 260;

    explicit SwipeRowState(QObject *parent = nullptr);

    double cardRadius() const { return m_cardRadius; }
    void setCardRadius(double r);
    double width() const { return m_width; }
    void setWidth(double w);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool c);

    bool card() const { return m_cardRadius > 0; }
    double openWidth() const { return card() ? 86 : 84; }
    double armThreshold() const { return std::max(0.48 * m_width, 170.0); }
    double offset() const { return m_offset; }
    int openSide() const { return m_open; }
    bool armed() const { return m_armed; }
    bool dragging() const { return m_dragging; }
    bool confirming() const { return m_confirming; }
    QUuid id() const { return m_id; }

    // Width of one side's button at an offset (the one on screen while it animates).
    Q_INVOKABLE double buttonWidthAt(int side, double offset) const;
    double buttonWidth(int side) const { return buttonWidthAt(side, m_offset); }
    // The side's button is highlighted while a full swipe to that side is armed.
    Q_INVOKABLE bool highlightedAt(int side, double offset, bool armed) const;

    Q_INVOKABLE void dragChanged(double dx);
    Q_INVOKABLE void dragEnded(double dx, double vx);
    Q_INVOKABLE void perform(int side);
    Q_INVOKABLE void reveal(int side);
    Q_INVOKABLE void close();
    // The delete confirmation was answered or dismissed.
    Q_INVOKABLE void confirmationClosed();

Q_SIGNALS:
    void geometryChanged();
    void stateChanged();
    // The view animates the next offset change with the settle spring.
    void settle();
    void pinRequested();
    void deleteRequested();

private:
    void setState(double offset, int open);
    void onOtherOpened(const QUuid &other);

    QUuid m_id = QUuid::createUuid();
    double m_cardRadius = 0;
    double m_width = 360;
    bool m_confirmDelete = false;
    double m_offset = 0;
    double m_base = 0;
    int m_open = None;
    bool m_armed = false;
    bool m_dragging = false;
    bool m_confirming = false;
};

} // namespace dunmar
