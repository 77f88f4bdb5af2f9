#pragma once

#include <QString>

namespace dunmar {

// Qt Quick's scene graph for this machine. Where OpenGL is drawn by the
// processor (Mesa's llvmpipe or softpipe: virtual machines, remote desktops,
// computers without a usable graphics driver) every OpenGL frame is the
// whole window rasterised again; Qt's software renderer paints only what
// changed, at a small part of the cost. A scene graph named by the
// environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is.
namespace scenegraph {

// Whether an OpenGL renderer string names a rasteriser that runs on the processor.
bool isSoftwareRasteriser(const QString &glRenderer);

// Picks the scene graph before the first window; the line for the
// diagnostics log ("графика: …").
QString choose();

} // namespace scenegraph
} // namespace dunmar
