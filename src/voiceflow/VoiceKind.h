#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// The kinds of recording the voice flow makes.
enum class VoiceKind { Note, Meeting, Call };

// "note", "meeting", "call": the marker's and the diagnostics' names.
inline QString voiceKindText(VoiceKind kind)
{
    switch (kind) {
    case VoiceKind::Note:
        return QStringLiteral("note");
    case VoiceKind::Meeting:
        return QStringLiteral("meeting");
    case VoiceKind::Call:
        return QStringLiteral("call");
    }
    return QStringLiteral("note");
}

// Exactly the three names; anything else gives none.
inline std::optional<VoiceKind> voiceKindFrom(const QString &text)
{
    if (text == QLatin1String("note"))
        return VoiceKind::Note;
    if (text == QLatin1String("meeting"))
        return VoiceKind::Meeting;
    if (text == QLatin1String("call"))
        return VoiceKind::Call;
    return std::nullopt;
}

} // namespace dunmar
