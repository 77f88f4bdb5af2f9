#pragma once

#include "kit/CoverLayer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// The one pause signal of every animated figure: mascots stop while the
// program is inactive, while its window is out of sight, while text is edited
// and while a cover lies over them, and hold the frame of the instant they
// stopped (frozenAt).
class MascotClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool inactive READ inactive WRITE setInactive NOTIFY changed)
    // The open covers of ViewEnvironment, counted there by every CoverLayer.
    Q_PROPERTY(int covers READ covers WRITE setCovers NOTIFY changed)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY changed)
    // The watched window shows nothing: hidden, minimised or wholly covered.
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY changed)
    Q_PROPERTY(bool anyPaused READ anyPaused NOTIFY changed)
public:
    static MascotClock *shared();
    static MascotClock *create(QQmlEngine *, QJSEngine *);

    bool inactive() const { return m_inactive; }
    int covers() const;
    bool editing() const { return m_editing; }
    bool hidden() const { return m_hidden; }
    std::optional<QDateTime> frozenAt() const { return m_frozenAt; }

    // Each assignment runs update(), changed or not.
    void setInactive(bool v);
    void setCovers(int v); // never below 0; for tests, the layers count themselves
    void setEditing(bool v);
    void setHidden(bool v);

    Q_INVOKABLE bool isPaused(int depth) const { return stopped() || depth < covers(); }
    bool anyPaused() const { return stopped() || covers() >= 1; }

    // Follows the window the figures are drawn in (the program's main window):
    // `hidden` tells whether it is out of sight. Null stops watching.
    void watchWindow(QWindow *window);
    // Whether a window in this state shows nothing of itself.
    static bool outOfSight(QWindow::Visibility visibility, bool exposed);

    // The instant a figure at `depth` draws: frozenAt while paused, else now.
    QDateTime displayDate(int depth) const;

    // Whether the object with the keyboard focus takes text.
    static bool isTextInput(const QObject *object);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MascotClock(QObject *parent = nullptr);
    // Paused at every depth.
    bool stopped() const { return m_inactive || m_editing || m_hidden; }
    void update();
    void focusMoved(QObject *focus);
    void readWindow();

    bool m_inactive = false;
    bool m_editing = false;
    bool m_hidden = false;
    QPointer<QWindow> m_window;
    std::optional<QDateTime> m_frozenAt;
};

} // namespace dunmar
