#include "team/HandOffOpener.h"

#include "kit/ProcessRunner.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QCoreApplication>

#include <gio/gio.h>

#include <memory>

namespace dunmar {

namespace {

HandOffOpener *installed = nullptr;

bool hasDefaultHandler(const char *scheme)
{
    GAppInfo *info = g_app_info_get_default_for_uri_scheme(scheme);
    if (!info)
        return false;
    g_object_unref(info);
    return true;
}

} // namespace

HandOffOpener *HandOffOpener::shared()
{
    static SystemHandOffOpener system;
    return installed ? installed : &system;
}

void HandOffOpener::setShared(HandOffOpener *opener)
{
    installed = opener;
}

SchemeHandlers SystemHandOffOpener::handlers()
{
    return {hasDefaultHandler("tg"), hasDefaultHandler("whatsapp"), hasDefaultHandler("sms"),
            hasDefaultHandler("https")};
}

void SystemHandOffOpener::open(const QUrl &link, std::function<void(bool)> done)
{
    static const QStringList schemes{QStringLiteral("tg"), QStringLiteral("whatsapp"), QStringLiteral("sms"),
                                     QStringLiteral("https")};
    if (!link.isValid() || !schemes.contains(link.scheme())) {
        done(false);
        return;
    }
    // The first of the exit and the patience decides; the other is ignored.
    auto reply = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto *patience = new Timer(QCoreApplication::instance());
    patience->setSingleShot(true);
    const auto decide = [reply, patience](bool opened) {
        patience->stop();
        patience->deleteLater();
        if (*reply) {
            auto call = std::move(*reply);
            *reply = nullptr;
            call(opened);
        }
    };
    QObject::connect(patience, &Timer::timeout, patience, [decide] { decide(true); });
    patience->start(patienceMs);
    ProcessRunner::shared()->run(QStringLiteral("xdg-open"), {link.toString(QUrl::FullyEncoded)},
                                 [decide, reply](int status) {
                                     if (!*reply)
                                         return;
                                     if (status != 0)
                                         platform::log(QStringLiteral("передача: xdg-open вернул %1").arg(status));
                                     decide(status == 0);
                                 });
}

} // namespace dunmar
