#include "messenger/ReportSheetModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/BlockList.h"

#include <QTextBoundaryFinder>

namespace dunmar {

QString ReportTarget::id() const
{
    return account + u'-' + message.value_or(QString());
}

std::optional<QString> ReportTarget::attachableText() const
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("e2c1:")))
        return std::nullopt;
    return trimmed;
}

QVariantMap ReportTarget::toMap() const
{
    if (account.isEmpty())
        return {};
    QVariantMap map{{QStringLiteral("account"), account}, {QStringLiteral("name"), name}};
    if (room)
        map.insert(QStringLiteral("room"), *room);
    if (message)
        map.insert(QStringLiteral("message"), *message);
    if (text)
        map.insert(QStringLiteral("text"), *text);
    return map;
}

ReportTarget ReportTarget::fromMap(const QVariantMap &map)
{
    auto optional = [&map](const char *key) -> std::optional<QString> {
        const auto it = map.constFind(QLatin1String(key));
        if (it == map.cend() || !it->canConvert<QString>())
            return std::nullopt;
        return it->toString();
    };
    return {map.value(QStringLiteral("account")).toString(), map.value(QStringLiteral("name")).toString(),
            optional("room"), optional("message"), optional("text")};
}

namespace report {

QString rawValue(Reason reason)
{
    switch (reason) {
    case Reason::Spam: return QStringLiteral("spam");
    case Reason::Abuse: return QStringLiteral("abuse");
    case Reason::Threat: return QStringLiteral("threat");
    case Reason::Sexual: return QStringLiteral("sexual");
    case Reason::Illegal: return QStringLiteral("illegal");
    case Reason::Fake: return QStringLiteral("fake");
    case Reason::Other: return QStringLiteral("other");
    }
    return {};
}

QString label(Reason reason)
{
    switch (reason) {
    case Reason::Spam: return uiText("Спам или реклама");
    case Reason::Abuse: return uiText("Оскорбления или травля");
    case Reason::Threat: return uiText("Угрозы или насилие");
    case Reason::Sexual: return uiText("Непристойное содержание");
    case Reason::Illegal: return uiText("Незаконное содержание");
    case Reason::Fake: return uiText("Мошенничество или обман");
    case Reason::Other: return uiText("Другое");
    }
    return {};
}

std::optional<Reason> reasonFromRaw(const QString &raw)
{
    for (Reason r : reasons)
        if (rawValue(r) == raw)
            return r;
    return std::nullopt;
}

QString cutToCharacters(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count == limit)
            return text.left(finder.position());
    }
    return text;
}

QJsonObject body(const ReportTarget &target, Reason reason, const QString &comment, bool attach)
{
    QJsonObject out{{QStringLiteral("op"), QStringLiteral("report")},
                    {QStringLiteral("account"), target.account},
                    {QStringLiteral("reason"), rawValue(reason)}};
    if (target.room)
        out.insert(QStringLiteral("room"), *target.room);
    if (target.message)
        out.insert(QStringLiteral("id"), *target.message);
    const QString trimmed = comment.trimmed();
    if (!trimmed.isEmpty())
        out.insert(QStringLiteral("comment"), trimmed);
    if (attach)
        if (const auto text = target.attachableText())
            out.insert(QStringLiteral("text"), *text);
    return out;
}

} // namespace report

ReportSheetModel::ReportSheetModel(QObject *parent)
    : QObject(parent)
{
    setBlocks(nullptr);
}

void ReportSheetModel::setTarget(const ReportTarget &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT changed();
}

DunmarCloud *ReportSheetModel::cloud() const
{
    return m_cloud;
}

Navigation *ReportSheetModel::nav() const
{
    return m_nav;
}

void ReportSheetModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void ReportSheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

void ReportSheetModel::setBlocks(BlockList *blocks)
{
    disconnect(m_blocksLink);
    m_blocks = blocks;
    if (BlockList *list = this->blocks())
        m_blocksLink = connect(list, &BlockList::peopleChanged, this, &ReportSheetModel::changed);
    Q_EMIT changed();
}

BlockList *ReportSheetModel::blocks() const
{
    return m_blocks ? m_blocks.data() : BlockList::shared();
}

QString ReportSheetModel::title() const
{
    return m_target.message ? uiText("Пожаловаться на сообщение") : uiText("Пожаловаться");
}

QString ReportSheetModel::fromLine() const
{
    return uiText("От: ") + m_target.name;
}

QVariantList ReportSheetModel::reasonRows() const
{
    QVariantList rows;
    for (report::Reason r : report::reasons)
        rows.append(QVariantMap{{QStringLiteral("key"), report::rawValue(r)},
                                {QStringLiteral("label"), report::label(r)},
                                {QStringLiteral("on"), m_reason == r}});
    return rows;
}

void ReportSheetModel::setReasonKey(const QString &key)
{
    const auto reason = report::reasonFromRaw(key);
    if (!reason || reason == m_reason)
        return;
    m_reason = reason;
    Q_EMIT changed();
}

void ReportSheetModel::setComment(const QString &comment)
{
    const QString cut = comment.size() > report::commentLimit ? report::cutToCharacters(comment, report::commentLimit)
                                                              : comment;
    if (cut == m_comment && cut == comment)
        return;
    m_comment = cut;
    Q_EMIT changed();
}

void ReportSheetModel::setAttach(bool on)
{
    if (m_attach == on)
        return;
    m_attach = on;
    Q_EMIT changed();
}

void ReportSheetModel::setAlsoBlock(bool on)
{
    if (m_alsoBlock == on)
        return;
    m_alsoBlock = on;
    Q_EMIT changed();
}

QString ReportSheetModel::attachPreview() const
{
    const auto text = m_target.attachableText();
    if (!text)
        return {};
    return u'«' + report::cutToCharacters(*text, report::previewLimit) + u'»';
}

bool ReportSheetModel::showsBlock() const
{
    const BlockList *list = blocks();
    return !(list && list->isBlocked(m_target.account));
}

QString ReportSheetModel::sendLabel() const
{
    return m_sending ? uiText("Отправляю…") : uiText("Отправить жалобу");
}

void ReportSheetModel::send()
{
    if (!m_reason || m_sending)
        return;
    m_sending = true;
    m_error.reset();
    Q_EMIT changed();
    [](QPointer<ReportSheetModel> self, report::Reason reason) -> QCoro::Task<> {
        if (self)
            co_await self->sendWith(reason);
    }(this, *m_reason);
}

QCoro::Task<> ReportSheetModel::sendWith(report::Reason reason)
{
    QPointer<ReportSheetModel> self(this);
    QPointer<DunmarCloud> cloud(m_cloud);
    const ReportTarget target = m_target;
    const QJsonObject body = report::body(target, reason, m_comment, m_attach);
    bool ok = false;
    if (cloud && cloud->account())
        ok = co_await cloud->report(body);
    if (!self)
        co_return;
    if (!ok) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        m_sending = false;
        m_error = error.isEmpty() ? uiText("Нет связи с облаком — попробуйте ещё раз") : error;
        Q_EMIT changed();
        co_return;
    }
    bool blocked = false;
    if (m_alsoBlock) {
        QPointer<BlockList> list(blocks());
        if (list)
            blocked = co_await list->setBlocked(target.account, target.name, true);
        if (!self)
            co_return;
    }
    m_sending = false;
    Q_EMIT changed();
    if (m_nav)
        m_nav->showNotice(QStringLiteral("checkmark.shield.fill"),
                          uiText("Жалоба отправлена — рассмотрим в течение 24 часов"));
    Q_EMIT dismiss();
    Q_EMIT sent(blocked);
}

} // namespace dunmar
