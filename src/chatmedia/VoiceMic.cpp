#include "chatmedia/VoiceMic.h"

namespace dunmar::chatmedia {

struct VoiceMic::State {};

VoiceMic::VoiceMic(QObject *parent) : QObject(parent) {}
VoiceMic::~VoiceMic() = default;
double VoiceMic::levelForPower(double) { return 0; }
void VoiceMic::prewarm() {}
void VoiceMic::dropWarm() {}
void VoiceMic::arm(bool) {}
void VoiceMic::disarm() {}
QCoro::Task<std::optional<QString>> VoiceMic::startSegment() { co_return std::nullopt; }
double VoiceMic::stopSegment() { return 0; }
void VoiceMic::releaseSession() {}
double VoiceMic::meter() const { return 0; }

} // namespace dunmar::chatmedia
