#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace dunmar {

// Links that hand a phone number to another program: tel: and sms:. A number
// passes only as 7 to 15 ASCII digits; anything else gives no link.
std::optional<QString> phoneLinkDigits(const QString &phone);
// "tel:+<digits>".
std::optional<QUrl> telURL(const QString &phone);
// "sms:+<digits>", with "?body=<text>" (every byte outside the unreserved set
// percent-encoded) when the body is not empty.
std::optional<QUrl> smsURL(const QString &phone, const QString &body = {});

// Opens tel: and sms: links in the program the desktop names for them. Only
// these two schemes pass; another program runs with an argument list, never
// through a shell.
class PhoneLinkOpener
{
public:
    virtual ~PhoneLinkOpener() = default;
    // Whether a program is named for the scheme ("tel" or "sms").
    virtual void hasHandler(const QString &scheme, std::function<void(bool)> done) = 0;
    // Opens the link when a program is named for its scheme; done(true) only
    // when the opener reported success.
    virtual void open(const QUrl &url, std::function<void(bool)> done) = 0;

    // The program's opener (gio and xdg-open); tests install their own.
    static PhoneLinkOpener *shared();
    static void setShared(PhoneLinkOpener *opener); // nullptr: back to the real one
    static bool allowedScheme(const QString &scheme);
};

class SystemPhoneLinkOpener final : public PhoneLinkOpener
{
public:
    void hasHandler(const QString &scheme, std::function<void(bool)> done) override;
    void open(const QUrl &url, std::function<void(bool)> done) override;
    // The handler named in the output of "gio mime x-scheme-handler/<scheme>".
    static bool namesHandler(const QByteArray &gioOutput);
};

} // namespace dunmar
