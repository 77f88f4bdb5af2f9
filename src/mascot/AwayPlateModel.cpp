#include "mascot/AwayPlateModel.h"

#include "kit/DateFormat.h"
#include "platform/Clock.h"

#include <QCoreApplication>

namespace dunmar {

QString AwayPlateModel::titleFor(const QString &reason)
{
    if (reason == QLatin1String("sleep"))
        return QCoreApplication::translate("Dunmar", "Сплю до утра");
    return QCoreApplication::translate("Dunmar", "Перерыв на кофе");
}

QString AwayPlateModel::subtitleFor(const QDateTime &until, const QDateTime &now)
{
    const QDateTime end = until.isValid() ? until : now;
    return QCoreApplication::translate("Dunmar", "вернусь в %1").arg(timeFormatter().format(end));
}

AwayPlateModel::AwayPlateModel(QObject *parent) : QObject(parent) {}

void AwayPlateModel::setReason(const QString &reason)
{
    if (m_reason == reason)
        return;
    m_reason = reason;
    Q_EMIT changed();
}

void AwayPlateModel::setUntil(const QDateTime &until)
{
    if (m_until == until && m_until.isValid() == until.isValid())
        return;
    m_until = until;
    Q_EMIT changed();
}

void AwayPlateModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT changed();
}

QString AwayPlateModel::subtitle() const
{
    return subtitleFor(m_until, Clock::instance().now());
}

} // namespace dunmar
