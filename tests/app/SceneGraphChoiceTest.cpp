// Which OpenGL renderers the program takes for the processor's own, and
// that a scene graph named by the environment stands.
#include "app/SceneGraphChoice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(SceneGraphChoice, RenderersThatRunOnTheProcessorAreKnownByName)
{
    // Renderer strings as Mesa and the drivers report them.
    const struct {
        const char *renderer;
        bool processor;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Mesa X11 / swrast", true},
        {"Software Rasterizer", true},
        // A graphics card whose driver names its compiler, not a rasteriser.
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        // Virtual machines' cards drawn by the host's graphics.
        {"virgl (AMD Radeon RX 580 Series)", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scenegraph::isSoftwareRasteriser(QString::fromLatin1(c.renderer)), c.processor) << c.renderer;
}

TEST(SceneGraphChoice, TheEnvironmentsChoiceStands)
{
    qputenv("QT_QUICK_BACKEND", "software");
    const QSGRendererInterface::GraphicsApi before = QQuickWindow::graphicsApi();
    EXPECT_EQ(scenegraph::choose(), QStringLiteral("графика: задана окружением (QT_QUICK_BACKEND=software)"));
    EXPECT_EQ(QQuickWindow::graphicsApi(), before);
}
