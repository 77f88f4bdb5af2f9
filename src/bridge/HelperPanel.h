#pragma once

#include "BridgeSettings.h"
#include "PanelModel.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPropertyAnimation;
class QQuickView;

namespace dunmar::bridge {

class ShotShelf;

// The floating helper window: frameless, always on top, a tool window that
// never takes the focus by itself. It shows the panel's QML view over a
// PanelModel; its place on the screen is kept in "helperOrigin" as "{x, y}".
class HelperPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 560;

    HelperPanel(BridgeSettings *settings, QObject *parent = nullptr);
    ~HelperPanel() override;

    PanelModel *model() { return &m_model; }
    ShotShelf *shelf() { return m_shelf; }
    QQuickView *window() const { return m_view; }
    // Shown or fading out; false once hidden.
    bool visible() const;
    // Fades in over 0.2 s; a visible panel stays as it is.
    void show();
    // Fades out over 0.18 s, then hides.
    void hide();

    static std::optional<QPoint> parseOrigin(const QString &text);
    static QString originText(QPoint p);

private:
    // The program is a Wayland client: no window is kept above the others.
    static bool onWayland();
    void placeDefault();
    // The window's shape follows the panel's solid parts (X11 only: a Wayland
    // panel is a normal window in the desktop's frame).
    void followShape();
private Q_SLOTS:
    void updateShape();

private:

    BridgeSettings *m_settings;
    PanelModel m_model;
    ShotShelf *m_shelf = nullptr;
    QQuickView *m_view = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    bool m_placing = false;
};

} // namespace dunmar::bridge
