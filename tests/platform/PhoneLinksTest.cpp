#include "platform/PhoneLinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(PhoneLinks, OnlySevenToFifteenAsciiDigitsMakeALink)
{
    struct Case {
        const char *phone;
        const char *tel; // empty: no link
    };
    const Case cases[] = {
        {"79161234567", "tel:+79161234567"},
        {"1234567", "tel:+1234567"},           // 7 digits: the shortest
        {"123456789012345", "tel:+123456789012345"}, // 15: the longest
        {"123456", ""},                        // 6
        {"1234567890123456", ""},              // 16
        {"+79161234567", ""},                  // only digits pass
        {"7916 123 45 67", ""},
        {"7916123456;", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        const auto url = telURL(QString::fromUtf8(c.phone));
        if (*c.tel)
            EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded) : QString(), QString::fromUtf8(c.tel)) << c.phone;
        else
            EXPECT_FALSE(url.has_value()) << c.phone;
    }
    // Arabic-Indic digits are not ASCII digits: the caller normalises first.
    EXPECT_FALSE(telURL(QString::fromUtf8("٧٩١٦١٢٣٤٥٦٧")).has_value());
}

TEST(PhoneLinks, SmsBodyKeepsOnlyUnreservedCharactersUnencoded)
{
    // A name with the characters a query would read as its own.
    const auto url = smsURL(QStringLiteral("79161234567"), QString::fromUtf8("Анна & Ко = 1+1 #2 a-b_c.d~e"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("sms:+79161234567?body=%D0%90%D0%BD%D0%BD%D0%B0%20%26%20%D0%9A%D0%BE%20%3D%201%2B1%20%232%20a-b_c.d~e"));
    EXPECT_EQ(url->scheme(), QStringLiteral("sms"));
    EXPECT_EQ(smsURL(QStringLiteral("79161234567"))->toString(QUrl::FullyEncoded), QStringLiteral("sms:+79161234567"));
    EXPECT_FALSE(smsURL(QStringLiteral("12"), QStringLiteral("hi")).has_value());
}

TEST(PhoneLinks, OnlyTelAndSmsPass)
{
    EXPECT_TRUE(PhoneLinkOpener::allowedScheme("tel"));
    EXPECT_TRUE(PhoneLinkOpener::allowedScheme("sms"));
    for (const char *s : {"http", "https", "file", "mailto", "javascript", "TEL", ""})
        EXPECT_FALSE(PhoneLinkOpener::allowedScheme(QString::fromLatin1(s))) << s;

    SystemPhoneLinkOpener opener;
    bool called = false, result = true;
    opener.open(QUrl(QStringLiteral("file:///etc/passwd")), [&](bool ok) { called = true; result = ok; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
}

TEST(PhoneLinks, AHandlerCountsOnlyWhenGioNamesADesktopFile)
{
    EXPECT_TRUE(SystemPhoneLinkOpener::namesHandler("Default application for “x-scheme-handler/tel”: stub.desktop\n"
                                                    "Registered applications:\n\tstub.desktop\n"));
    EXPECT_FALSE(SystemPhoneLinkOpener::namesHandler("No default applications for “x-scheme-handler/tel”\n"));
    EXPECT_FALSE(SystemPhoneLinkOpener::namesHandler(""));
}

// The real opener against a stub handler in a private XDG folder.
TEST(PhoneLinks, SystemOpenerReachesTheNamedHandlerWithTheLinkAsItsArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString apps = dir.filePath("share/applications");
    ASSERT_TRUE(QDir().mkpath(apps));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
    const QString record = dir.filePath("opened.txt");
    const QString script = dir.filePath("stub.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.toUtf8() + "'\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile f(apps + "/stub-phone.desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Stub\nExec=" + script.toUtf8()
                + " %u\nMimeType=x-scheme-handler/tel;\nNoDisplay=true\n");
    }
    {
        QFile f(dir.filePath("config/mimeapps.list"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Default Applications]\nx-scheme-handler/tel=stub-phone.desktop\n");
    }
    qputenv("XDG_DATA_HOME", dir.filePath("share").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath("none").toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
    // xdg-open reads a desktop's handlers only where there is a display.
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        qputenv("DISPLAY", ":99");

    SystemPhoneLinkOpener opener;
    std::optional<bool> tel, sms;
    opener.hasHandler("tel", [&](bool has) { tel = has; });
    opener.hasHandler("sms", [&](bool has) { sms = has; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return tel && sms; }, 20000));
    EXPECT_EQ(tel, std::optional<bool>(true));
    EXPECT_EQ(sms, std::optional<bool>(false));

    std::optional<bool> opened;
    opener.open(*telURL("79161234567"), [&](bool ok) { opened = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.has_value() && QFile::exists(record); }, 20000));
    EXPECT_EQ(opened, std::optional<bool>(true));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("tel:+79161234567"));

    // No program for sms: nothing runs (xdg-open would try a web browser) and it fails.
    std::optional<bool> texted;
    opener.open(*smsURL("79161234567", "hi"), [&](bool ok) { texted = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return texted.has_value(); }, 20000));
    EXPECT_EQ(texted, std::optional<bool>(false));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_DIRS");
    if (display.isEmpty())
        qunsetenv("DISPLAY");
}

TEST(PhoneLinks, DigitsAreExactlyZeroToNine)
{
    // '/' sits just below '0' and ':' just above '9'; the digits at both ends
    // pass, the neighbours do not, wherever they stand. The same rule holds
    // for sms: links.
    struct Case { const char *phone; bool link; };
    const Case cases[] = {
        {"0000000", true}, {"9999999", true}, {"0123456789", true},
        {"/123456", false}, {"123456/", false}, {":123456", false}, {"123:456", false},
        {"12345678901234/", false}, {"1234567890123:", false},
    };
    for (const Case &c : cases) {
        const QString phone = QString::fromUtf8(c.phone);
        EXPECT_EQ(phoneLinkDigits(phone).has_value(), c.link) << c.phone;
        EXPECT_EQ(telURL(phone).has_value(), c.link) << c.phone;
        EXPECT_EQ(smsURL(phone, QStringLiteral("Привет")).has_value(), c.link) << c.phone;
    }
    // The length limits hold for sms: too.
    EXPECT_FALSE(smsURL(QStringLiteral("123456")).has_value());
    EXPECT_EQ(smsURL(QStringLiteral("1234567"))->toString(QUrl::FullyEncoded), QStringLiteral("sms:+1234567"));
    EXPECT_EQ(smsURL(QStringLiteral("123456789012345"))->toString(QUrl::FullyEncoded), QStringLiteral("sms:+123456789012345"));
    EXPECT_FALSE(smsURL(QStringLiteral("1234567890123456")).has_value());
}
