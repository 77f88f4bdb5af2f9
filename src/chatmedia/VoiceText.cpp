#include "chatmedia/VoiceText.h"

namespace dunmar::chatmedia {

VoiceTextServices &VoiceTextServices::shared()
{
    static VoiceTextServices services;
    return services;
}

QCoro::Task<std::optional<VoiceDigestResult>> digestVoiceMessage(QString, TextModel &) { co_return std::nullopt; }

} // namespace dunmar::chatmedia
