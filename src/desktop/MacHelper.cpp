#include "MacHelper.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace dunmar {

MacHelper::MacHelper(QObject *parent) : QObject(parent) {}

// The bridge's root object goes with the helper, while the application (and
// its windows) still exist; the plug-in's code stays mapped, since objects it
// made for others may outlive it.
MacHelper::~MacHelper()
{
    if (m_bridge)
        m_loader.unload();
}

QString MacHelper::pluginPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/dunmar/plugins/DunmarMacBridge.so");
}

bool MacHelper::start(SettingsSuite *settings, const QString &path)
{
    if (m_bridge)
        return true;
    m_settings = settings;
    if (!QFileInfo(path).isFile()) {
        platform::log(QStringLiteral("помощник Mac: моста нет в приложении"));
        return false;
    }
    m_loader.setFileName(path);
    m_loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_loader.load()) {
        platform::log(QStringLiteral("помощник Mac: мост не загрузился — ") + m_loader.errorString());
        return false;
    }
    QObject *root = m_loader.instance();
    if (!root || qstrcmp(root->metaObject()->className(), "DunmarMacBridge") != 0) {
        platform::log(QStringLiteral("помощник Mac: в мосте нет класса"));
        return false;
    }
    m_bridge = root;
    QMetaObject::invokeMethod(m_bridge, "setSettings", Q_ARG(QObject *, settings));
    QMetaObject::invokeMethod(m_bridge, "setShelfFolder", Q_ARG(QString, Paths::supportDir() + QStringLiteral("/PanelShelf")));
    connect(m_bridge, SIGNAL(action(QString)), this, SLOT(onAction(QString)));
    connect(m_bridge, SIGNAL(hotkey()), this, SLOT(onHotkey()));
    connect(m_bridge, SIGNAL(talk(int)), this, SLOT(onTalk(int)));
    connect(m_bridge, SIGNAL(diagnostics(QString)), this, SLOT(onDiagnostics(QString)));
    applyKeys();
    const bool trust = trusted();
    platform::log(QStringLiteral("помощник Mac: готов, клавиша %1, доступ %2")
                      .arg(callKey())
                      .arg(trust ? QStringLiteral("есть") : QStringLiteral("нет")));
    if (!trust && m_settings && !m_settings->value(QStringLiteral("helperTrustAsked")).toBool()) {
        m_settings->setValue(QStringLiteral("helperTrustAsked"), true);
        QMetaObject::invokeMethod(m_bridge, "requestTrust");
    }
    return true;
}

int MacHelper::callKey() const
{
    const QVariant v = m_settings ? m_settings->value(QStringLiteral("helperKey")) : QVariant();
    return v.isValid() ? v.toInt() : 54;
}

int MacHelper::talkKey() const
{
    const QVariant v = m_settings ? m_settings->value(QStringLiteral("helperTalkKey")) : QVariant();
    const int talk = v.isValid() ? v.toInt() : 61;
    if (talk == callKey())
        return callKey() == 61 ? 60 : 61;
    return talk;
}

void MacHelper::applyKeys()
{
    if (!m_bridge)
        return;
    QMetaObject::invokeMethod(m_bridge, "setHotkey", Q_ARG(int, callKey()));
    QMetaObject::invokeMethod(m_bridge, "setTalkKey", Q_ARG(int, talkKey()));
}

bool MacHelper::readFlag(const char *name) const
{
    if (!m_bridge)
        return false;
    const QVariant v = m_bridge->property(name);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool MacHelper::trusted() const { return readFlag("trusted"); }
bool MacHelper::visible() const { return readFlag("visible"); }

void MacHelper::show(const QString &panelJson)
{
    if (m_bridge)
        QMetaObject::invokeMethod(m_bridge, "show", Q_ARG(QString, panelJson));
}

void MacHelper::hide()
{
    if (m_bridge)
        QMetaObject::invokeMethod(m_bridge, "hide");
}

void MacHelper::toggle()
{
    if (visible())
        hide();
    else
        show(QStringLiteral(R"({"mood":"idle"})"));
}

bool MacHelper::showReminder(const QString &id, const QString &time, const QString &title)
{
    if (!m_bridge)
        return false;
    m_reminding = id;
    const QJsonObject update {
        {QStringLiteral("mood"), QStringLiteral("surprised")},
        {QStringLiteral("heard"), QString()},
        {QStringLiteral("reply"), QCoreApplication::translate("Dunmar", "Напоминание · %1\n%2").arg(time, title)},
        {QStringLiteral("choices"), QJsonArray {
            QJsonObject {{QStringLiteral("id"), QStringLiteral("remindDone")},
                         {QStringLiteral("title"), QCoreApplication::translate("Dunmar", "Готово")},
                         {QStringLiteral("primary"), true}},
            QJsonObject {{QStringLiteral("id"), QStringLiteral("remindLater")},
                         {QStringLiteral("title"), QCoreApplication::translate("Dunmar", "+10 мин")}},
        }},
    };
    show(QString::fromUtf8(QJsonDocument(update).toJson(QJsonDocument::Compact)));
    platform::log(QStringLiteral("помощник Mac: напоминание"));
    return true;
}

// Each callback runs on a later turn, never inside a bridge call.
void MacHelper::onHotkey()
{
    QTimer::singleShot(0, this, [this] {
        if (m_hooks.summon)
            m_hooks.summon();
    });
}

void MacHelper::onTalk(int on)
{
    QTimer::singleShot(0, this, [this, on] {
        if (m_hooks.talk)
            m_hooks.talk(on != 0);
    });
}

void MacHelper::onAction(const QString &text)
{
    QTimer::singleShot(0, this, [this, text] {
        if (m_hooks.action)
            m_hooks.action(text);
    });
}

void MacHelper::onDiagnostics(const QString &line)
{
    platform::log(line);
}

} // namespace dunmar
