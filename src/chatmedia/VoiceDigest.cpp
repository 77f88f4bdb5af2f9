#include "chatmedia/VoiceDigest.h"

namespace dunmar::chatmedia {

bool VoiceDigestResult::isDigested() const { return digested.value_or(summary.has_value() || !tasks.isEmpty()); }
QJsonObject VoiceDigestResult::toJson() const { return {}; }
std::optional<VoiceDigestResult> VoiceDigestResult::fromJson(const QJsonObject &, QString *) { return std::nullopt; }

VoiceDigest *VoiceDigest::shared()
{
    static auto *digest = new VoiceDigest;
    return digest;
}

VoiceDigest::VoiceDigest(QObject *parent) : QObject(parent) {}
VoiceDigest::~VoiceDigest() = default;

QCoro::Task<std::optional<VoiceDigestResult>> VoiceDigest::load(QString) { co_return std::nullopt; }
void VoiceDigest::save(const QString &, VoiceDigestResult) {}
void VoiceDigest::purge() {}

} // namespace dunmar::chatmedia
