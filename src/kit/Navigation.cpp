#include "kit/Navigation.h"

#include "platform/Timer.h"

namespace dunmar {

Navigation::Navigation(QObject *parent) : QObject(parent), m_noticeTimer(new Timer(this))
{
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(noticeLifetimeMs);
    connect(m_noticeTimer, &Timer::timeout, this, [this] { assign(m_notice, AppNotice{}, &Navigation::noticeChanged); });
}

Navigation::~Navigation() = default;

void Navigation::showNotice(const QString &icon, const QString &text)
{
    m_noticeTimer->stop();
    m_notice = AppNotice{QUuid::createUuid(), icon, text};
    Q_EMIT noticeChanged();
    m_noticeTimer->start();
}

void Navigation::dismissNotice()
{
    m_noticeTimer->stop();
    assign(m_notice, AppNotice{}, &Navigation::noticeChanged);
}

void Navigation::closeSheet()
{
    if (keepSheet && keepSheet())
        return;
    if (!m_sheet.shown()) {
        // Re-setting the absent value still tells observers.
        Q_EMIT sheetChanged();
        return;
    }
    setSheet(AppSheet::none());
}

void Navigation::openSheet(AppSheet::Kind kind, const QString &reminder)
{
    setSheet(kind == AppSheet::Kind::Reminder ? AppSheet::editReminder(reminder) : AppSheet::of(kind));
}

void Navigation::openSpeechModelPage()
{
    setOpenRecognition(true);
    setSheet(AppSheet::none());
    setScreen(AppScreen::of(AppScreen::Kind::Settings));
}

void Navigation::showDesk(const AppDesk &desk)
{
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setDesk(desk);
}

} // namespace dunmar
