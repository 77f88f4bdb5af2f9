#include "kit/HostedView.h"

namespace dunmar {

bool HostedView::makesAnew(const Shown &shown, const Request &request)
{
    if (!request.open)
        return false;
    if (request.source.isEmpty())
        return shown.made;
    return !shown.made || shown.opening != request.opening || shown.source != request.source
           || shown.properties != request.properties;
}

HostedView::HostedView(QObject *parent) : QObject(parent) {}

void HostedView::setOpen(bool open)
{
    if (open == m_request.open)
        return;
    m_request.open = open;
    if (open)
        ++m_request.opening;
    Q_EMIT openChanged();
    settleLater();
}

void HostedView::setSource(const QUrl &source)
{
    // Written again with the same file (the registry changed): looked at anew,
    // as a view that failed may load now.
    const bool changed = source != m_request.source;
    m_request.source = source;
    if (changed)
        Q_EMIT sourceChanged();
    settleLater();
}

void HostedView::setProperties(const QVariantMap &properties)
{
    if (properties == m_request.properties)
        return;
    m_request.properties = properties;
    Q_EMIT propertiesChanged();
    settleLater();
}

void HostedView::settleLater()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &HostedView::settle, Qt::QueuedConnection);
}

void HostedView::settle()
{
    m_pending = false;
    if (!makesAnew(m_shown, m_request))
        return;
    m_shown = {!m_request.source.isEmpty(), m_request.opening, m_request.source, m_request.properties};
    Q_EMIT make(m_request.source, m_request.properties);
}

} // namespace dunmar
