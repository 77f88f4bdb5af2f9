#pragma once

#include "calls/CallManager.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar::calls {

class CallManager;

// The engine as QML sees it: its properties, never made from QML.
struct CallManagerForeign {
    Q_GADGET
    QML_FOREIGN(dunmar::calls::CallManager)
    QML_NAMED_ELEMENT(CallManager)
    QML_UNCREATABLE("the program's engine")
};

// The call layer of the one window: none, the full call screen, or the
// strip at the top holding the pill, which pushes the window's content down
// by `hostInset`. It follows the engine's phase and minimised flag.
class CallWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(dunmar::calls::CallManager *engine READ engine CONSTANT)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(double stripTop READ stripTop NOTIFY compactChanged)
    Q_PROPERTY(double stripHeight READ stripHeight CONSTANT)
    Q_PROPERTY(double hostInset READ hostInset NOTIFY hostInsetChanged)
    // The host content's own top safe edge; 0 on this desktop.
    Q_PROPERTY(double hostSafeTop READ hostSafeTop WRITE setHostSafeTop NOTIFY hostSafeTopChanged)
public:
    static constexpr double stripHeightPt = 36;
    static constexpr double stripGap = 6;

    explicit CallWindow(CallManager *engine, QObject *parent = nullptr);
    // For QML: the window of the program's engine.
    static CallWindow *create(QQmlEngine *, QJSEngine *);

    // Where the strip sits for a host whose top safe edge is at `safeTop`.
    static double stripTopFor(double safeTop);

    CallManager *engine() const { return m_engine; }
    bool shown() const { return m_shown; }
    bool compact() const { return m_compact; }
    double stripTop() const { return stripTopFor(m_hostSafeTop); }
    double stripHeight() const { return stripHeightPt; }
    double hostInset() const { return m_hostInset; }
    double hostSafeTop() const { return m_hostSafeTop; }
    void setHostSafeTop(double top);

    // Moves to the state the engine's phase and minimised flag ask for.
    void sync();
    // The pill's tap: the full screen again.
    Q_INVOKABLE void restore();

Q_SIGNALS:
    void shownChanged();
    void compactChanged();
    void hostInsetChanged();
    void hostSafeTopChanged();

private:
    void layout(bool compact);
    void insetHost(double y);
    void restoreHost();
    void close();

    QPointer<CallManager> m_engine;
    bool m_shown = false;
    bool m_compact = false;
    double m_hostInset = 0;
    double m_hostSafeTop = 0;
};

} // namespace dunmar::calls
