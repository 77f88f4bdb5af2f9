#include "plans/CallModeCardModel.h"

#include "meetings/CallCapture.h"
#include "kit/UiText.h"

#include <QGuiApplication>

namespace dunmar {

CallModeCardModel::CallModeCardModel(QObject *parent) : QObject(parent)
{
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                shown();
        });
}

void CallModeCardModel::setCapture(CallCapture *capture)
{
    if (m_capture == capture)
        return;
    if (m_capture)
        disconnect(m_capture, nullptr, this, nullptr);
    m_capture = capture;
    if (m_capture) {
        connect(m_capture, &CallCapture::enabledChanged, this, &CallModeCardModel::stateChanged);
        connect(m_capture, &CallCapture::permittedChanged, this, &CallModeCardModel::stateChanged);
    }
    readBridge();
    Q_EMIT stateChanged();
}

bool CallModeCardModel::on() const { return m_capture && m_capture->enabled(); }

bool CallModeCardModel::asksPermission() const { return m_capture && m_capture->enabled() && !m_capture->permitted(); }

void CallModeCardModel::setOn(bool on)
{
    if (!m_capture)
        return;
    if (on)
        m_capture->requestPermission();
    else
        m_capture->setEnabled(false);
}

void CallModeCardModel::shown()
{
    if (m_capture)
        m_capture->refreshPermission();
    const bool before = m_bridgeMissing;
    readBridge();
    if (before != m_bridgeMissing)
        Q_EMIT stateChanged();
}

void CallModeCardModel::readBridge()
{
    // The capture loads its bridge once and keeps it; a missing one stays missing.
    m_bridgeMissing = m_capture && !m_capture->bridge();
}

QString CallModeCardModel::permissionText() const
{
    if (m_bridgeMissing)
        return uiText("Звук собеседников здесь недоступен — пишется только ваш микрофон.");
    return uiText("Чтобы слышать собеседников, система просит разрешение «Запись экрана и системного звука». Дунмар "
                  "берёт из него только звук — экран не записывается. Включите Дунмар в списке и перезапустите его. "
                  "Пока разрешения нет, пишется только ваш микрофон.");
}

void CallModeCardModel::openSettings()
{
    if (m_capture)
        m_capture->openSettings();
}

} // namespace dunmar
