#include "people/PhoneActions.h"

#include "people/Phone.h"
#include "platform/PhoneLinks.h"

#include <QPointer>

namespace dunmar {

PhoneActions::PhoneActions(QObject *parent) : QObject(parent) {}

std::optional<QUrl> PhoneActions::callLink(const QString &phone)
{
    const auto digits = normalizePhone(phone);
    return digits ? telURL(*digits) : std::nullopt;
}

std::optional<QUrl> PhoneActions::textLink(const QString &phone, const QString &body)
{
    const auto digits = normalizePhone(phone);
    return digits ? smsURL(*digits, body) : std::nullopt;
}

void PhoneActions::checkHandlers()
{
    QPointer<PhoneActions> guard(this);
    for (const char *scheme : {"tel", "sms"}) {
        const bool tel = qstrcmp(scheme, "tel") == 0;
        PhoneLinkOpener::shared()->hasHandler(QString::fromLatin1(scheme), [guard, tel](bool has) {
            if (!guard)
                return;
            bool &flag = tel ? guard->m_tel : guard->m_sms;
            if (flag != has) {
                flag = has;
                Q_EMIT guard->handlersChanged();
            }
        });
    }
}

bool PhoneActions::openLink(const std::optional<QUrl> &link)
{
    if (!link)
        return false;
    QPointer<PhoneActions> guard(this);
    PhoneLinkOpener::shared()->open(*link, [guard](bool ok) {
        if (guard)
            Q_EMIT guard->opened(ok);
    });
    return true;
}

bool PhoneActions::call(const QString &phone)
{
    return m_tel && openLink(callLink(phone));
}

bool PhoneActions::text(const QString &phone, const QString &body)
{
    return m_sms && openLink(textLink(phone, body));
}

} // namespace dunmar
