#include "kit/Haptics.h"

#include <QQmlEngine>

namespace dunmar {

namespace {

class SilentHaptics : public HapticBackEnd
{
public:
    void selection() override {}
    void impact(Impact) override {}
};

HapticBackEnd *&current()
{
    static SilentHaptics silent;
    static HapticBackEnd *backEnd = &silent;
    return backEnd;
}

} // namespace

Haptics::Haptics(QObject *parent)
    : QObject(parent)
{
}

Haptics *Haptics::shared()
{
    static Haptics *haptics = new Haptics; // lives for the process
    return haptics;
}

Haptics *Haptics::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void Haptics::setBackEnd(HapticBackEnd *backEnd)
{
    static SilentHaptics silent;
    current() = backEnd ? backEnd : &silent;
}

void Haptics::selection()
{
    current()->selection();
}

void Haptics::lightImpact()
{
    current()->impact(HapticBackEnd::Impact::Light);
}

void Haptics::mediumImpact()
{
    current()->impact(HapticBackEnd::Impact::Medium);
}

} // namespace dunmar
