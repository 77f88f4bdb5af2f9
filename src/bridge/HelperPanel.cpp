#include "HelperPanel.h"

#include "PanelShape.h"

#include "PanelMascot.h"
#include "ShotShelf.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>

namespace dunmar::bridge {

std::optional<QPoint> HelperPanel::parseOrigin(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\{\s*(-?\d{1,6}(?:\.\d+)?)\s*,\s*(-?\d{1,6}(?:\.\d+)?)\s*\}$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return QPoint(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

bool HelperPanel::onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString HelperPanel::originText(QPoint p)
{
    return QStringLiteral("{%1, %2}").arg(p.x()).arg(p.y());
}

HelperPanel::HelperPanel(BridgeSettings *settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    static const bool registered = [] {
        qmlRegisterType<PanelMascot>("Dunmar.Bridge", 1, 0, "PanelMascot");
        return true;
    }();
    Q_UNUSED(registered);
    m_shelf = new ShotShelf(settings, this);
    connect(&m_model, &PanelModel::trayOpening, m_shelf, &ShotShelf::reload);
    connect(m_shelf, &ShotShelf::newShots, this, [this] { m_model.newShot(visible()); });
    connect(m_shelf, &ShotShelf::tasks, this, [this](const QString &path) {
        Q_EMIT m_model.action(QStringLiteral("totasks:") + path);
    });
    m_view = new QQuickView;
    if (onWayland()) {
        // A Wayland desktop places its windows itself and keeps none above
        // the others: the panel is a normal window in the desktop's frame,
        // found and closed like any other and brought forward when summoned.
        m_view->setFlags(Qt::Window);
        m_view->setTitle(QCoreApplication::translate("Dunmar", "Помощник Дунмара"));
    } else {
        m_view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    }
    m_view->setColor(Qt::transparent);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(kWidth, kHeight);
    m_view->rootContext()->setContextProperty(QStringLiteral("panel"), &m_model);
    m_view->rootContext()->setContextProperty(QStringLiteral("shelfModel"), m_shelf);
    m_view->setSource(QUrl(QStringLiteral("qrc:/dunmar/bridge/HelperPanel.qml")));
    followShape();
    if (const auto origin = parseOrigin(m_settings->value(QStringLiteral("helperOrigin")).toString()))
        m_view->setPosition(*origin);
    auto store = [this] {
        if (!m_placing)
            m_settings->setValue(QStringLiteral("helperOrigin"), originText(m_view->position()));
    };
    connect(m_view, &QWindow::xChanged, this, store);
    connect(m_view, &QWindow::yChanged, this, store);
    // Typing needs the focus: the window takes it only while the text box is open.
    connect(&m_model, &PanelModel::changed, this, [this] {
        if (!onWayland())
            m_view->setFlag(Qt::WindowDoesNotAcceptFocus, !m_model.writing());
        if (m_model.writing())
            m_view->requestActivate();
    });
    m_fade = new QPropertyAnimation(m_view, "opacity", this);
}

HelperPanel::~HelperPanel()
{
    delete m_view;
}

bool HelperPanel::visible() const
{
    return m_view->isVisible();
}

void HelperPanel::followShape()
{
    QObject *root = m_view->rootObject();
    if (onWayland() || !root)
        return;
    QQmlProperty(root, QStringLiteral("solidParts")).connectNotifySignal(this, SLOT(updateShape()));
    updateShape();
}

void HelperPanel::updateShape()
{
    QObject *root = m_view->rootObject();
    if (!root)
        return;
    QList<PanelPart> parts;
    for (const QVariant &v : root->property("solidParts").toList()) {
        const QVariantMap m = v.toMap();
        parts.append({QRectF(m.value(QStringLiteral("x")).toDouble(), m.value(QStringLiteral("y")).toDouble(),
                             m.value(QStringLiteral("width")).toDouble(), m.value(QStringLiteral("height")).toDouble()),
                      m.value(QStringLiteral("radius")).toDouble()});
    }
    m_view->setMask(panelShape(parts));
}

void HelperPanel::placeDefault()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_placing = true;
    m_view->setPosition(area.right() + 1 - kWidth, area.bottom() + 1 - 40 - kHeight);
    m_placing = false;
}

void HelperPanel::show()
{
    if (m_view->isVisible() && m_fade->endValue().toDouble() > 0.5)
        return;
    if (!m_view->isVisible() && !parseOrigin(m_settings->value(QStringLiteral("helperOrigin")).toString()))
        placeDefault();
    m_fade->stop();
    disconnect(m_fade, &QPropertyAnimation::finished, nullptr, nullptr);
    // Without a compositor the window's see-through pixels would show black: the
    // panel is then opaque, drawn only within its shape.
    if (!onWayland())
        m_view->setColor(x11Composited() ? QColor(Qt::transparent) : QColor(22, 24, 42));
    if (!m_view->isVisible())
        m_view->setOpacity(0);
    m_view->show();
    if (onWayland())
        m_view->requestActivate();
    m_fade->setDuration(200);
    m_fade->setStartValue(m_view->opacity());
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void HelperPanel::hide()
{
    if (!m_view->isVisible() || m_fade->endValue().toDouble() < 0.5)
        return;
    m_fade->stop();
    m_fade->setDuration(180);
    m_fade->setStartValue(m_view->opacity());
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, m_view, &QWindow::hide, Qt::SingleShotConnection);
    m_fade->start();
}

} // namespace dunmar::bridge
