#include "app/SceneGraphChoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace dunmar::scenegraph {

bool isSoftwareRasteriser(const QString &glRenderer)
{
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// The renderer string of a throwaway OpenGL context; null when none starts.
QString glRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = text ? QString::fromLatin1(text) : QStringLiteral("?");
    context.doneCurrent();
    return renderer;
}

} // namespace

QString choose()
{
    for (const char *name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"})
        if (qEnvironmentVariableIsSet(name))
            return QStringLiteral("графика: задана окружением (%1=%2)")
                .arg(QLatin1String(name), qEnvironmentVariable(name));
    const QString renderer = glRenderer();
    if (renderer.isNull()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return QStringLiteral("графика: software — OpenGL не запустился");
    }
    if (isSoftwareRasteriser(renderer)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return QStringLiteral("графика: software — OpenGL рисует процессор (%1)").arg(renderer);
    }
    return QStringLiteral("графика: OpenGL (%1)").arg(renderer);
}

} // namespace dunmar::scenegraph
