#include "people/StatusBadgeModel.h"

#include "mascot/StatusSticker.h"
#include "people/ProfileCache.h"

namespace dunmar {

StatusBadgeModel::StatusBadgeModel(QObject *parent) : QObject(parent)
{
    setCache(nullptr);
}

void StatusBadgeModel::setCache(ProfileCache *cache)
{
    if (m_cache)
        disconnect(m_cache, nullptr, this, nullptr);
    disconnect(ProfileCache::shared(), nullptr, this, nullptr);
    m_cache = cache;
    connect(this->cache(), &ProfileCache::cardChanged, this, [this](const QString &account) {
        if (account == m_account)
            Q_EMIT changed();
    });
    connect(this->cache(), &ProfileCache::cardsChanged, this, &StatusBadgeModel::changed);
    Q_EMIT changed();
}

ProfileCache *StatusBadgeModel::cache() const
{
    return m_cache ? m_cache.data() : ProfileCache::shared();
}

void StatusBadgeModel::setAccount(const QString &v)
{
    if (m_account == v)
        return;
    m_account = v;
    Q_EMIT changed();
}

void StatusBadgeModel::setPreviewing(bool v)
{
    if (m_previewing == v)
        return;
    m_previewing = v;
    Q_EMIT changed();
}

void StatusBadgeModel::setPreviewEmoji(const QString &v)
{
    if (m_previewEmoji == v)
        return;
    m_previewEmoji = v;
    Q_EMIT changed();
}

void StatusBadgeModel::setPreviewSticker(const QString &v)
{
    if (m_previewSticker == v)
        return;
    m_previewSticker = v;
    Q_EMIT changed();
}

std::pair<QString, QString> StatusBadgeModel::shown() const
{
    if (m_previewing)
        return {m_previewSticker, m_previewEmoji};
    if (m_account.isEmpty())
        return {};
    const auto card = cache()->card(m_account);
    return card ? std::pair{card->sticker, card->emoji} : std::pair<QString, QString>{};
}

QString StatusBadgeModel::sticker() const
{
    const QString code = shown().first;
    return StickerBadge::fromCode(code) ? code : QString();
}

QString StatusBadgeModel::emoji() const
{
    const auto [code, emoji] = shown();
    return StickerBadge::fromCode(code) ? QString() : emoji;
}

} // namespace dunmar
