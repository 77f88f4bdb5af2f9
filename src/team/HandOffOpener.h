#pragma once

#include "team/HandOff.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace dunmar {

// Opens hand-off links through xdg-open (an argument list, never a shell).
// A non-zero exit is "not opened"; exit 0, or still running after
// `patienceMs` on the clock (xdg-open without a desktop waits for the handler
// it started), is "opened".
class HandOffOpener
{
public:
    virtual ~HandOffOpener() = default;
    virtual SchemeHandlers handlers() = 0;
    virtual void open(const QUrl &link, std::function<void(bool opened)> done) = 0;

    static constexpr qint64 patienceMs = 3000;

    // The program's opener; tests install their own.
    static HandOffOpener *shared();
    static void setShared(HandOffOpener *opener); // nullptr: back to the real one
};

class SystemHandOffOpener final : public HandOffOpener
{
public:
    // GIO's default handler of each scheme, from the desktop's mimeapps.list.
    SchemeHandlers handlers() override;
    void open(const QUrl &link, std::function<void(bool opened)> done) override;
};

} // namespace dunmar
