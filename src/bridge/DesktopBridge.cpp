#include "DesktopBridge.h"

#include "BridgeSettings.h"
#include "DunmarSystemAudio.h"
#include "HelperPanel.h"
#include "HotkeyLogic.h"
#include "RawKeySource.h"
#include "ShotShelf.h"
#include "WindowKeySource.h"

#include <QCoreApplication>
#include <QQuickView>
#include <QTimer>

using dunmar::bridge::BridgeSettings;
using dunmar::bridge::HelperPanel;
using dunmar::bridge::HotkeyLogic;
using dunmar::bridge::PanelUpdate;
using dunmar::bridge::RawKeySource;

DesktopBridge::DesktopBridge(QObject *parent)
    : QObject(parent), m_settings(std::make_unique<BridgeSettings>())
{
    m_talkTimer = new QTimer(this);
    m_talkTimer->setSingleShot(true);
    HotkeyLogic::Handlers h;
    h.hotkey = [this] { Q_EMIT hotkey(); };
    h.talk = [this](int on) { Q_EMIT talk(on); };
    h.scheduleTalk = [this](double delay) { m_talkTimer->start(int(delay * 1000)); };
    h.cancelTalk = [this] { m_talkTimer->stop(); };
    m_keys = std::make_unique<HotkeyLogic>(std::move(h));
    connect(m_talkTimer, &QTimer::timeout, this, [this] { m_keys->talkDue(); });
}

DesktopBridge::~DesktopBridge()
{
    // A plug-in unloaded at exit outlives the application: its window and
    // socket notifier can no longer be torn down, and the process is ending.
    if (!QCoreApplication::instance()) {
        (void)m_panel.release();
        (void)m_source.release();
        (void)m_windowKeys.release();
    }
}

QObject *DesktopBridge::createObject(const QString &className)
{
    if (className == QLatin1String("DunmarSystemAudio"))
        return new DunmarSystemAudio;
    return nullptr;
}

void DesktopBridge::setHotkey(int code)
{
    m_keys->setHotkey(code);
    if (!m_source || !m_source->isOpen()) {
        m_source = std::make_unique<RawKeySource>([this](int evdev, bool press, bool repeat, double at) {
            m_keys->evdevKey(evdev, press, repeat, at);
        });
        // Without global keys the next setHotkey tries again; until then
        // the keys count while one of the program's windows has the focus.
        if (!m_source->open())
            m_source.reset();
    }
    if (m_source)
        m_windowKeys.reset();
    else if (!m_windowKeys)
        m_windowKeys = std::make_unique<dunmar::bridge::WindowKeySource>([this](int evdev, bool press, bool repeat, double at) {
            m_keys->evdevKey(evdev, press, repeat, at);
        });
}

void DesktopBridge::setTalkKey(int code)
{
    m_keys->setTalkKey(code);
}

bool DesktopBridge::trusted() const
{
    return RawKeySource::available();
}

void DesktopBridge::setSettings(QObject *suite)
{
    m_settings->setSuite(suite);
}

void DesktopBridge::show(const QString &update)
{
    if (!m_panel) {
        m_panel = std::make_unique<HelperPanel>(m_settings.get());
        connect(m_panel->model(), &dunmar::bridge::PanelModel::action, this, &DesktopBridge::action);
        if (!m_shelfFolder.isEmpty())
            m_panel->shelf()->setShelfFolder(m_shelfFolder);
    }
    QString why;
    if (const auto decoded = PanelUpdate::decode(update, &why))
        m_panel->model()->apply(*decoded);
    else
        Q_EMIT diagnostics(QStringLiteral("панель помощника: обновление отброшено (%1)").arg(why));
    m_panel->shelf()->setWatching(true);
    m_panel->show();
}

void DesktopBridge::hide()
{
    if (!m_panel)
        return;
    m_panel->shelf()->setWatching(false);
    m_panel->hide();
}

bool DesktopBridge::visible() const
{
    return m_panel && m_panel->visible();
}

void DesktopBridge::setShelfFolder(const QString &folder)
{
    m_shelfFolder = folder;
    if (m_panel)
        m_panel->shelf()->setShelfFolder(folder);
}

QObject *DesktopBridge::panelWindow() const
{
    return m_panel ? static_cast<QObject *>(m_panel->window()) : nullptr;
}
