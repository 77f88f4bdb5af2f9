#pragma once

#include "kit/CoverLayer.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// The one pause signal of every animated figure: mascots stop while the
// program is inactive, while text is edited and while a cover lies over them,
// and hold the frame of the instant they stopped (frozenAt).
class MascotClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool inactive READ inactive WRITE setInactive NOTIFY changed)
    // The open covers of ViewEnvironment, counted there by every CoverLayer.
    Q_PROPERTY(int covers READ covers WRITE setCovers NOTIFY changed)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY changed)
    Q_PROPERTY(bool anyPaused READ anyPaused NOTIFY changed)
public:
    static MascotClock *shared();
    static MascotClock *create(QQmlEngine *, QJSEngine *);

    bool inactive() const { return m_inactive; }
    int covers() const;
    bool editing() const { return m_editing; }
    std::optional<QDateTime> frozenAt() const { return m_frozenAt; }

    // Each assignment runs update(), changed or not.
    void setInactive(bool v);
    void setCovers(int v); // never below 0; for tests, the layers count themselves
    void setEditing(bool v);

    Q_INVOKABLE bool isPaused(int depth) const { return m_inactive || m_editing || depth < covers(); }
    bool anyPaused() const { return m_inactive || m_editing || covers() >= 1; }

    // The instant a figure at `depth` draws: frozenAt while paused, else now.
    QDateTime displayDate(int depth) const;

    // Whether the object with the keyboard focus takes text.
    static bool isTextInput(const QObject *object);

Q_SIGNALS:
    void changed();

private:
    explicit MascotClock(QObject *parent = nullptr);
    void update();
    void focusMoved(QObject *focus);

    bool m_inactive = false;
    bool m_editing = false;
    std::optional<QDateTime> m_frozenAt;
};

} // namespace dunmar
