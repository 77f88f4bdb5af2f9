#include "chatmedia/VoiceDraftPlayer.h"

namespace dunmar::chatmedia {

VoiceDraftPlayer::VoiceDraftPlayer(QObject *parent) : QObject(parent) {}
VoiceDraftPlayer::~VoiceDraftPlayer() = default;
double VoiceDraftPlayer::progress() const { return 0; }
void VoiceDraftPlayer::toggle(const QUrl &) {}
void VoiceDraftPlayer::seek(double) {}
void VoiceDraftPlayer::stop() {}

} // namespace dunmar::chatmedia
