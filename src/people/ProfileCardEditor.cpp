#include "people/ProfileCardEditor.h"

#include "kit/Navigation.h"
#include "mascot/StatusSticker.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "people/ProfileCache.h"
#include "platform/Timer.h"

#include <QTextBoundaryFinder>

namespace dunmar {

ProfileCardEditor::ProfileCardEditor(QObject *parent)
    : QObject(parent)
    , m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(saveDelayMs);
    connect(m_timer, &Timer::timeout, this, &ProfileCardEditor::autosave);
}

void ProfileCardEditor::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, nullptr, this, nullptr);
    m_cloud = cloud;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountChanged, this, &ProfileCardEditor::changed);
    Q_EMIT changed();
}

QString ProfileCardEditor::account() const
{
    return m_cloud ? m_cloud->accountText() : QString();
}

QStringList ProfileCardEditor::colors()
{
    return {"#B5ABFC", "#7FD1B9", "#F2B880", "#8EC5FF", "#F28FB0", "#C6E07A", "#9184D9", "#EBA497"};
}

namespace {
QString trimBlanks(const QString &text, bool lines)
{
    qsizetype from = 0, to = text.size();
    auto blank = [lines](QChar c) { return c == u' ' || c == u'\t' || (lines && (c == u'\n' || c == u'\r')); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}
} // namespace

QString ProfileCardEditor::trimSpacesAndTabs(const QString &text)
{
    return trimBlanks(text, false);
}

QString ProfileCardEditor::trimBlanksAndLines(const QString &text)
{
    return trimBlanks(text, true);
}

QString ProfileCardEditor::limitGraphemes(const QString &text, int limit)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        if (++count > limit)
            return text.left(position);
        position = next;
    }
    return text;
}

void ProfileCardEditor::setStatus(const QString &v)
{
    const QString next = limitGraphemes(v, statusLimit);
    if (next == m_status)
        return;
    m_status = next;
    edited();
}

void ProfileCardEditor::setEmoji(const QString &v)
{
    if (v == m_emoji)
        return;
    m_emoji = v;
    edited();
}

void ProfileCardEditor::setSticker(const QString &v)
{
    if (v == m_sticker)
        return;
    m_sticker = v;
    edited();
}

void ProfileCardEditor::setAbout(const QString &v)
{
    const QString next = limitGraphemes(v, aboutLimit);
    if (next == m_about)
        return;
    m_about = next;
    edited();
}

void ProfileCardEditor::setShowPresence(bool v)
{
    if (v == m_showPresence)
        return;
    m_showPresence = v;
    edited();
}

void ProfileCardEditor::chooseColor(const QString &color)
{
    m_color = color == m_color ? QString() : color;
    edited();
}

QString ProfileCardEditor::withOwnFigure(const QString &code)
{
    auto badge = StickerBadge::fromCode(code);
    if (!badge || !badge->pet)
        return code;
    const auto own = StickerBadge::ownPet();
    if (!own)
        return code;
    badge->pet = own;
    return badge->code();
}

void ProfileCardEditor::setSaved(const std::optional<cloud::Profile> &card)
{
    m_saved = card;
    if (card) {
        m_status = card->status;
        m_emoji = card->emoji;
        m_sticker = withOwnFigure(card->sticker);
        m_about = card->about;
        m_color = card->color;
        m_showPresence = !card->hidePresence.value_or(false);
    }
    m_timer->stop();
    Q_EMIT changed();
}

void ProfileCardEditor::load()
{
    [](QPointer<ProfileCardEditor> self) -> QCoro::Task<> {
        if (self)
            co_await self->loadNow();
    }(this);
}

QCoro::Task<> ProfileCardEditor::loadNow()
{
    const QString own = account();
    if (own.isEmpty())
        co_return;
    QPointer<ProfileCardEditor> self(this);
    ProfileCache *cache = m_cache ? m_cache.data() : ProfileCache::shared();
    const auto card = co_await cache->refresh(own);
    if (self && card)
        setSaved(card);
}

bool ProfileCardEditor::cardChanged() const
{
    const cloud::Profile stored = m_saved.value_or(cloud::Profile{});
    return trimSpacesAndTabs(m_status) != stored.status || m_emoji != stored.emoji || m_sticker != stored.sticker
           || trimBlanksAndLines(m_about) != stored.about || m_color != stored.color
           || m_showPresence != !stored.hidePresence.value_or(false);
}

QString ProfileCardEditor::cardKey() const
{
    return QStringList{m_status, m_emoji, m_sticker, m_about, m_color,
                       m_showPresence ? QStringLiteral("true") : QStringLiteral("false")}
        .join(QLatin1Char('|'));
}

QString ProfileCardEditor::stateText() const
{
    if (m_saving)
        return uiText("Сохраняю…");
    if (cardChanged())
        return uiText("Сохраню через секунду");
    return uiText("Сохранено");
}

// Every edit restarts the one-second wait: one save per pause in typing.
void ProfileCardEditor::edited()
{
    Q_EMIT changed();
    if (!cardChanged()) {
        m_timer->stop();
        return;
    }
    if (!m_saved && m_status.isEmpty() && m_emoji.isEmpty() && m_sticker.isEmpty() && m_color.isEmpty()
        && m_about.isEmpty()) {
        m_timer->stop();
        return;
    }
    m_timer->start();
}

void ProfileCardEditor::autosave()
{
    if (!cardChanged() || m_saving)
        return;
    m_saving = true;
    Q_EMIT changed();
    [](QPointer<ProfileCardEditor> self) -> QCoro::Task<> {
        if (self)
            co_await self->saveCard();
    }(this);
}

QCoro::Task<> ProfileCardEditor::saveCard()
{
    m_saving = true;
    QPointer<ProfileCardEditor> self(this);
    QPointer<ProfileCache> cache(m_cache ? m_cache.data() : ProfileCache::shared());
    std::optional<cloud::Profile> card;
    if (m_cloud) {
        DunmarCloud::ProfileEdit edit;
        edit.status = trimSpacesAndTabs(m_status);
        edit.emoji = m_emoji;
        edit.sticker = m_sticker;
        edit.about = trimBlanksAndLines(m_about);
        edit.color = m_color;
        edit.hidePresence = !m_showPresence;
        QPointer<DunmarCloud> client(m_cloud);
        auto answer = co_await client->setProfile(edit);
        card = std::move(answer);
    }
    if (card && cache)
        cache->store(*card);
    if (!self)
        co_return;
    m_saving = false;
    if (!card) {
        const QString error = m_cloud ? m_cloud->lastErrorText() : QString();
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                              error.isEmpty() ? uiText("Не удалось — нет связи с облаком") : error);
        Q_EMIT changed();
        co_return;
    }
    m_saved = card;
    Q_EMIT changed();
    // An edit made while the save was under way gets its own save.
    if (cardChanged())
        m_timer->start();
}

DunmarCloud *ProfileCardEditor::cloud() const
{
    return m_cloud;
}

Navigation *ProfileCardEditor::nav() const
{
    return m_nav;
}

void ProfileCardEditor::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT changed();
}

void ProfileCardEditor::setCache(ProfileCache *cache)
{
    m_cache = cache;
}

} // namespace dunmar
