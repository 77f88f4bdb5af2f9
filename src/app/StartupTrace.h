#pragma once

#include <QElapsedTimer>

class QQuickWindow;

namespace dunmar {

// Warnings and errors of QML and JavaScript (bindings, missing properties,
// failed loads, console.warn) also go to the diagnostics log, prefixed
// "qml: "; every message still reaches the previous handler (stderr).
void forwardQmlMessagesToDiagLog();

// Writes "первый кадр: <ms> мс" to the diagnostics log once, when the window
// has painted its first frame; the time counts from sinceStart.
void logFirstFrame(QQuickWindow *window, const QElapsedTimer &sinceStart);

} // namespace dunmar
