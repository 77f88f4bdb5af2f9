#include "model/AppModel.h"

#include "model/PhoneSettings.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QQmlEngine>

namespace dunmar {

namespace {
constexpr qint64 noticeLifetimeMs = 2200;
constexpr qint64 activeRefreshGapMs = 60'000;
constexpr qint64 backgroundRefreshGapMs = 5'000;
} // namespace

AppModel *AppModel::shared()
{
    static QPointer<AppModel> instance;
    if (!instance)
        instance = new AppModel(nullptr, nullptr, QCoreApplication::instance());
    return instance;
}

AppModel *AppModel::create(QQmlEngine *, QJSEngine *)
{
    AppModel *model = shared();
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

AppModel::AppModel(SettingsSuite *standard, SettingsSuite *group, QObject *parent)
    : QObject(parent), m_settings(new PhoneSettings(standard, this)), m_noticeTimer(new Timer(this))
{
    if (!m_settings->onboarded())
        m_screen = AppScreen::of(AppScreen::Kind::Onboarding);
    PhoneSettings::clearShortcutTriggers(group);

    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(noticeLifetimeMs);
    connect(m_noticeTimer, &Timer::timeout, this, [this] { assign(m_notice, AppNotice{}, &AppModel::noticeChanged); });
}

AppModel::~AppModel() = default;

void AppModel::showNotice(const QString &icon, const QString &text)
{
    m_noticeTimer->stop();
    m_notice = AppNotice{QUuid::createUuid(), icon, text};
    Q_EMIT noticeChanged();
    m_noticeTimer->start();
}

void AppModel::dismissNotice()
{
    m_noticeTimer->stop();
    assign(m_notice, AppNotice{}, &AppModel::noticeChanged);
}

void AppModel::closeSheet()
{
    if (m_sheet.kind == AppSheet::Kind::Voice && voiceShowsResult && voiceShowsResult())
        return;
    if (!m_sheet.shown()) {
        // Re-setting the absent value still tells observers.
        Q_EMIT sheetChanged();
        return;
    }
    setSheet(AppSheet::none());
}

void AppModel::showDesk(const AppDesk &desk)
{
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setDesk(desk);
}

void AppModel::openSheet(AppSheet::Kind kind, const QString &reminder)
{
    setSheet(kind == AppSheet::Kind::Reminder ? AppSheet::editReminder(reminder) : AppSheet::of(kind));
}

void AppModel::sceneBecameActive(bool fromBackground)
{
    const QDateTime now = Clock::instance().now();
    const qint64 gap = fromBackground ? backgroundRefreshGapMs : activeRefreshGapMs;
    if (lastActiveRefresh.isValid() && lastActiveRefresh.msecsTo(now) <= gap)
        return;
    lastActiveRefresh = now;
    Q_EMIT activationRefresh();
}

} // namespace dunmar
