#include "app/SheetLayout.h"

#include "kit/MarkStage.h"
#include "kit/Theme.h"

namespace dunmar {

QString SheetLayout::viewNameFor(AppSheet::Kind sheet)
{
    switch (sheet) {
    case AppSheet::Kind::None:
        return {};
    case AppSheet::Kind::Reminder:
        return QStringLiteral("sheet.reminder");
    case AppSheet::Kind::Pick:
        return QStringLiteral("sheet.pick");
    case AppSheet::Kind::Voice:
        return QStringLiteral("sheet.voice");
    }
    return {};
}

QVariantMap SheetLayout::viewPropertiesFor(const AppSheet &sheet)
{
    switch (sheet.kind) {
    case AppSheet::Kind::Reminder:
        return {{QStringLiteral("reminderId"), sheet.reminder}};
    case AppSheet::Kind::Pick:
        return {{QStringLiteral("active"), true}};
    case AppSheet::Kind::None:
    case AppSheet::Kind::Voice:
        break;
    }
    return {};
}

double SheetLayout::targetHeight(AppSheet::Kind sheet, bool calendarOpen, VoicePhase phase, VoiceKind kind)
{
    switch (sheet) {
    case AppSheet::Kind::None:
        return 0;
    case AppSheet::Kind::Pick:
        return 4000; // always the whole available height
    case AppSheet::Kind::Reminder:
        return calendarOpen ? 790 : 600;
    case AppSheet::Kind::Voice:
        switch (phase) {
        case VoicePhase::Idle:
            return 390;
        case VoicePhase::Recording:
            return 600;
        case VoicePhase::Processing:
            return kind == VoiceKind::Note ? 430 : 500;
        case VoicePhase::Result:
            return kind == VoiceKind::Note ? 720 : 770;
        case VoicePhase::Failed:
            return 360;
        }
    }
    return 0;
}

Motion SheetLayout::changeMotion(bool reduceMotion, AppSheet::Kind next, AppSheet::Kind shown)
{
    if (reduceMotion)
        return quickEase();
    if (next == AppSheet::Kind::Pick)
        return markSpringSlow();
    if (shown == AppSheet::Kind::Pick && next == AppSheet::Kind::None)
        return markSpringQuick();
    return sheetSpring();
}

} // namespace dunmar
