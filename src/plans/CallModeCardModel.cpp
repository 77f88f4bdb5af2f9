#include "plans/CallModeCardModel.h"

#include "meetings/CallCapture.h"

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
}

void CallModeCardModel::openSettings()
{
    if (m_capture)
        m_capture->openSettings();
}

} // namespace dunmar
