#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "team/HandOffOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace dunmar;

namespace {

// A private desktop: handlers for tg, whatsapp and sms that record their
// argument and then exit 0, exit 1 or keep running; none for https.
class PrivateDesktop
{
public:
    PrivateDesktop()
    {
        const QString apps = m_dir.filePath("data/applications");
        QDir().mkpath(apps);
        QDir().mkpath(m_dir.filePath("config"));
        handler("tg", "echo \"$1\" > '%1/tg.arg'; exit 0");
        handler("whatsapp", "echo \"$1\" > '%1/whatsapp.arg'; exit 1");
        handler("sms", "echo \"$1\" > '%1/sms.arg'; echo $$ > '%1/sms.pid'; exec sleep 60");
        QByteArray list = "[Default Applications]\n";
        for (const char *s : {"tg", "whatsapp", "sms"})
            list += QByteArray("x-scheme-handler/") + s + "=record-" + s + ".desktop\n";
        test::writeFile(m_dir.filePath("config/mimeapps.list"), list);
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_DATA_DIRS", m_dir.filePath("none").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath("none").toUtf8());
        qputenv("DISPLAY", ":97"); // xdg-open looks for scheme handlers only with a display
        for (const char *v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                              "WAYLAND_DISPLAY", "BROWSER"})
            qunsetenv(v);
    }
    QString recorded(const char *scheme) const
    {
        return QString::fromUtf8(test::readFile(m_dir.filePath(QStringLiteral("%1.arg").arg(scheme)))).trimmed();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    void handler(const char *scheme, const char *body)
    {
        const QString script = m_dir.filePath(QStringLiteral("record-%1.sh").arg(scheme));
        test::writeFile(script, QStringLiteral("#!/bin/sh\n%1\n").arg(QString::fromLatin1(body).arg(m_dir.path())).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeFile(m_dir.filePath(QStringLiteral("data/applications/record-%1.desktop").arg(scheme)),
                        QStringLiteral("[Desktop Entry]\nType=Application\nName=Record %1\nExec=%2 %u\nMimeType=x-scheme-handler/%1;\n")
                            .arg(QLatin1String(scheme), script)
                            .toUtf8());
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(HandOffOpenerTest, RealXdgOpenWithRecordingHandlers)
{
    PrivateDesktop desktop;
    ScopedVirtualClock clock;
    SystemHandOffOpener opener;

    const SchemeHandlers h = opener.handlers();
    EXPECT_TRUE(h.tg);
    EXPECT_TRUE(h.whatsapp);
    EXPECT_TRUE(h.sms);
    EXPECT_FALSE(h.https);

    // Exit 0: opened, and the handler got the link as it was built.
    std::optional<bool> tg;
    opener.open(QUrl("tg://resolve?phone=79161234567"), [&](bool ok) { tg = ok; });
    ASSERT_TRUE(test::waitFor([&] { return tg.has_value(); }, 20000));
    EXPECT_TRUE(*tg);
    EXPECT_EQ(desktop.recorded("tg"), "tg://resolve?phone=79161234567");

    // Exit 1: not opened.
    std::optional<bool> wa;
    const QUrl waLink("whatsapp://send?phone=79161234567&text=A%26B%20%2B%0A", QUrl::StrictMode);
    opener.open(waLink, [&](bool ok) { wa = ok; });
    ASSERT_TRUE(test::waitFor([&] { return wa.has_value(); }, 20000));
    EXPECT_FALSE(*wa);
    EXPECT_EQ(desktop.recorded("whatsapp"), "whatsapp://send?phone=79161234567&text=A%26B%20%2B%0A");

    // Still running after the patience on the clock: opened.
    std::optional<bool> sms;
    opener.open(QUrl("sms:+79161234567?body=Hi"), [&](bool ok) { sms = ok; });
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(desktop.path("sms.pid")); }, 20000));
    test::pause(100);
    EXPECT_FALSE(sms.has_value());
    clock.clock.advance(HandOffOpener::patienceMs);
    ASSERT_TRUE(sms.has_value());
    EXPECT_TRUE(*sms);
    EXPECT_EQ(desktop.recorded("sms"), "sms:+79161234567?body=Hi");
    const int pid = test::readFile(desktop.path("sms.pid")).trimmed().toInt();
    if (pid > 1)
        ::kill(pid, SIGTERM);

    // A scheme the hand-off does not use never reaches xdg-open.
    std::optional<bool> file;
    opener.open(QUrl("file:///etc/passwd"), [&](bool ok) { file = ok; });
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(*file);
}
