#include "platform/PhoneLinks.h"

#include "platform/Log.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace dunmar {

std::optional<QString> phoneLinkDigits(const QString &phone)
{
    if (phone.size() < 7 || phone.size() > 15)
        return std::nullopt;
    for (QChar c : phone)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return phone;
}

std::optional<QUrl> telURL(const QString &phone)
{
    const auto digits = phoneLinkDigits(phone);
    if (!digits)
        return std::nullopt;
    return QUrl(QStringLiteral("tel:+") + *digits, QUrl::StrictMode);
}

std::optional<QUrl> smsURL(const QString &phone, const QString &body)
{
    const auto digits = phoneLinkDigits(phone);
    if (!digits)
        return std::nullopt;
    QString text = QStringLiteral("sms:+") + *digits;
    if (!body.isEmpty())
        text += QStringLiteral("?body=") + QString::fromLatin1(body.toUtf8().toPercentEncoding());
    return QUrl(text, QUrl::StrictMode);
}

namespace {

PhoneLinkOpener *installed = nullptr;

void runQuiet(const QString &program, const QStringList &arguments, std::function<void(int, QByteArray)> done)
{
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit ? code : -1, process->readAllStandardOutput());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            done(-1, {});
            process->deleteLater();
        }
    });
    process->start(program, arguments);
}

} // namespace

PhoneLinkOpener *PhoneLinkOpener::shared()
{
    static SystemPhoneLinkOpener system;
    return installed ? installed : &system;
}

void PhoneLinkOpener::setShared(PhoneLinkOpener *opener)
{
    installed = opener;
}

bool PhoneLinkOpener::allowedScheme(const QString &scheme)
{
    return scheme == QLatin1String("tel") || scheme == QLatin1String("sms");
}

bool SystemPhoneLinkOpener::namesHandler(const QByteArray &gioOutput)
{
    for (const QByteArray &line : gioOutput.split('\n'))
        if (line.trimmed().endsWith(".desktop"))
            return true;
    return false;
}

void SystemPhoneLinkOpener::hasHandler(const QString &scheme, std::function<void(bool)> done)
{
    if (!allowedScheme(scheme))
        return done(false);
    runQuiet(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("x-scheme-handler/") + scheme},
             [done](int code, const QByteArray &out) { done(code == 0 && namesHandler(out)); });
}

void SystemPhoneLinkOpener::open(const QUrl &url, std::function<void(bool)> done)
{
    if (!url.isValid() || !allowedScheme(url.scheme())) {
        platform::log(QStringLiteral("ссылка на телефон: не открыта — схема не та"));
        return done(false);
    }
    // Without a program named for the scheme xdg-open would hand the link to a web browser.
    const QString link = url.toString(QUrl::FullyEncoded);
    hasHandler(url.scheme(), [link, done](bool has) {
        if (!has) {
            platform::log(QStringLiteral("ссылка на телефон: не открыта — нет программы для неё"));
            return done(false);
        }
        runQuiet(QStringLiteral("xdg-open"), {link}, [done](int code, const QByteArray &) {
            if (code != 0)
                platform::log(QStringLiteral("ссылка на телефон: не открыта — код %1").arg(code));
            done(code == 0);
        });
    });
}

} // namespace dunmar
