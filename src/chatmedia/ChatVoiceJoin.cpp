#include "chatmedia/ChatVoiceJoin.h"

namespace dunmar::chatmedia {

QCoro::Task<std::optional<QString>> joinVoiceSegments(QStringList) { co_return std::nullopt; }

} // namespace dunmar::chatmedia
