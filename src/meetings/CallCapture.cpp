#include "meetings/CallCapture.h"

#include "kit/UiText.h"
#include "meetings/CallMix.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace dunmar {

namespace {

const QString enabledKey = QStringLiteral("callCaptureOn");

void log(const QString &line) { platform::log(QStringLiteral("созвон: ") + line); }

// The event's object when every value is a string; none otherwise.
std::optional<QJsonObject> eventObject(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isString())
            return std::nullopt;
    if (!o.contains(QStringLiteral("event")))
        return std::nullopt;
    return o;
}

} // namespace

CallCapture::CallCapture(SettingsSuite *settings, const QString &pluginPath, QObject *parent)
    : QObject(parent), m_settings(settings), m_pluginPath(pluginPath)
{
    m_enabled = m_settings && m_settings->value(enabledKey).toBool();
    refreshPermission();
    const QDateTime now = Clock::instance().now();
    QPointer<CallCapture> self(this);
    auto *sweep = QRunnable::create([self, now] {
        const int removed = sweepOldTracks(now);
        QMetaObject::invokeMethod(
            qApp, [self, removed] {
                if (self)
                    Q_EMIT self->swept(removed);
            },
            Qt::QueuedConnection);
    });
    QThreadPool::globalInstance()->start(sweep, QThread::LowPriority);
}

CallCapture::~CallCapture()
{
    // The plug-in stays mapped (objects it made may still run); only the
    // recorder goes, stopping what it records.
    if (m_bridge)
        QMetaObject::invokeMethod(m_bridge, "stopCapture");
    delete m_bridge.data();
}

CallCapture &CallCapture::shared()
{
    static CallCapture *instance = new CallCapture(SettingsSuite::standard(), defaultPluginPath(), qApp);
    return *instance;
}

QString CallCapture::defaultPluginPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/dunmar/plugins/DesktopBridge.so");
}

QString CallCapture::trackFolder() { return Paths::cacheDir() + QStringLiteral("/calls"); }

QString CallCapture::trackPath(const QUuid &recording)
{
    return trackFolder() + QLatin1Char('/') + recording.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav");
}

int CallCapture::sweepOldTracks(const QDateTime &now)
{
    QDir dir(trackFolder());
    if (!dir.exists())
        return 0;
    const QDateTime cutoff = now.addSecs(-3600);
    int removed = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        const QDateTime changed = info.lastModified();
        if ((!changed.isValid() || changed < cutoff) && QFile::remove(info.filePath()))
            ++removed;
    }
    if (removed > 0)
        log(QStringLiteral("убрал старых дорожек — %1").arg(removed));
    return removed;
}

void CallCapture::setEnabled(bool on)
{
    if (m_settings)
        m_settings->setValue(enabledKey, on);
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
}

void CallCapture::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    Q_EMIT activeChanged();
}

void CallCapture::setPermitted(bool on)
{
    if (m_permitted == on)
        return;
    m_permitted = on;
    Q_EMIT permittedChanged();
}

QObject *CallCapture::bridge()
{
    if (m_bridge)
        return m_bridge;
    if (m_pluginPath.isEmpty() || !QFileInfo(m_pluginPath).isFile())
        return nullptr;
    m_loader.setFileName(m_pluginPath);
    m_loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_loader.load()) {
        log(QStringLiteral("мост не загрузился — ") + m_loader.errorString());
        return nullptr;
    }
    QObject *root = m_loader.instance();
    QObject *audio = nullptr;
    if (!root
        || !QMetaObject::invokeMethod(root, "createObject", Q_RETURN_ARG(QObject *, audio),
                                      Q_ARG(QString, QStringLiteral("DunmarSystemAudio")))
        || !audio)
        return nullptr;
    if (qstrcmp(audio->metaObject()->className(), "DunmarSystemAudio") != 0) {
        delete audio;
        return nullptr;
    }
    m_bridge = audio;
    // The recorder writes only inside the track folder.
    m_bridge->setProperty("folder", trackFolder());
    connect(m_bridge, SIGNAL(captureEvent(QString)), this, SLOT(onBridgeEvent(QString)), Qt::QueuedConnection);
    return m_bridge;
}

void CallCapture::refreshPermission()
{
    QObject *b = bridge();
    const QVariant v = b ? b->property("permitted") : QVariant();
    setPermitted(v.typeId() == QMetaType::Bool && v.toBool());
}

void CallCapture::requestPermission()
{
    setEnabled(true);
    refreshPermission();
    if (!m_permitted && bridge())
        QMetaObject::invokeMethod(m_bridge, "requestPermission");
}

void CallCapture::openSettings()
{
    if (bridge())
        QMetaObject::invokeMethod(m_bridge, "openSettings");
    else
        log(QStringLiteral("моста нет — настроек записи экрана здесь нет"));
}

void CallCapture::start(const QUuid &recording, Toast toast)
{
    if (!m_enabled)
        return;
    if (!bridge()) {
        log(QStringLiteral("моста нет — пишу только микрофон"));
        return;
    }
    const QString path = trackPath(recording);
    Paths::ensureDir(trackFolder(), true);
    QFile::remove(path);
    m_track = path;
    setActive(true);
    m_toast = std::move(toast);
    QMetaObject::invokeMethod(m_bridge, "startCapture", Q_ARG(QString, path));
    log(QStringLiteral("пишу и системный звук"));
}

void CallCapture::onBridgeEvent(const QString &json) { handleEvent(json); }

void CallCapture::handleEvent(const QString &json)
{
    if (!m_track)
        return;
    const std::optional<QJsonObject> o = eventObject(json);
    if (!o)
        return;
    const QString event = o->value(QStringLiteral("event")).toString();
    const QString reason = o->value(QStringLiteral("reason")).toString();
    const auto show = [this](const char *icon, const char *title, const char *detail) {
        if (m_toast)
            m_toast(QString::fromLatin1(icon), uiText(title), uiText(detail));
    };
    if (event == QLatin1String("started")) {
        log(QStringLiteral("системный звук идёт"));
        show("person.wave.2.fill", "Созвон", "пишу и собеседников");
    } else if (event == QLatin1String("denied")) {
        setActive(false);
        setPermitted(false);
        log(QStringLiteral("нет разрешения на запись системного звука — пишу только микрофон"));
        show("speaker.slash.fill", "Собеседников не слышно", "нужно разрешение — «Планы» → «Созвон»");
    } else if (event == QLatin1String("failed")) {
        setActive(false);
        log(QStringLiteral("системный звук не пишется — ") + reason + QStringLiteral("; дальше только микрофон"));
        show("speaker.slash.fill", "Собеседников не слышно", "пишу только ваш голос");
    } else if (event == QLatin1String("stopped")) {
        log(QStringLiteral("поток системного звука оборвался — ") + reason);
    }
}

void CallCapture::pause()
{
    if (m_track && m_bridge)
        QMetaObject::invokeMethod(m_bridge, "pauseCapture");
}

void CallCapture::resume()
{
    if (m_track && m_bridge)
        QMetaObject::invokeMethod(m_bridge, "resumeCapture");
}

QCoro::Task<bool> CallCapture::finish(QString microphoneFile)
{
    if (!m_track)
        co_return false;
    const QString track = *m_track;
    m_track.reset();
    setActive(false);
    m_toast = {};
    QString status;
    if (m_bridge) {
        stopBridge();
        const QVariant v = m_bridge->property("status");
        if (v.typeId() == QMetaType::QString)
            status = v.toString();
    }
    log(QStringLiteral("системный звук закончен ") + status);
    struct Outcome {
        std::optional<bool> mixed;
        QString error;
    };
    QFuture<Outcome> mixing = QtConcurrent::run([track, microphoneFile] {
        Outcome o;
        o.mixed = mixCallTrack(track, microphoneFile, &o.error);
        QFile::remove(track);
        return o;
    });
    // Awaited apart from taking the result: g++ 12 destroys a class-type
    // result of a co_await inside an initializer twice.
    co_await qCoro(mixing).waitForFinished();
    const Outcome outcome = mixing.result();
    if (!outcome.mixed) {
        log(QStringLiteral("дорожки не сложились — ") + outcome.error + QStringLiteral("; оставляю микрофон"));
        co_return false;
    }
    log(*outcome.mixed ? QStringLiteral("дорожки сложены") : QStringLiteral("собеседников не слышно — оставляю микрофон"));
    co_return *outcome.mixed;
}

void CallCapture::cancel()
{
    if (!m_track)
        return;
    const QString track = *m_track;
    m_track.reset();
    setActive(false);
    m_toast = {};
    stopBridge();
    QFile::remove(track);
}

void CallCapture::stopBridge()
{
    if (m_bridge)
        QMetaObject::invokeMethod(m_bridge, "stopCapture");
}

} // namespace dunmar
