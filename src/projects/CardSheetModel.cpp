#include "projects/CardSheetModel.h"

#include "kit/Formatters.h"
#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "platform/WallTime.h"
#include "projects/CardDrafts.h"
#include "projects/DetectLinks.h"
#include "projects/ProjectStore.h"

#include <QFile>
#include <QLocale>
#include "platform/Retarget.h"

namespace dunmar {

using namespace Qt::StringLiterals;

CardSheetModel::CardSheetModel(QObject *parent) : QObject(parent) {}

void CardSheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void CardSheetModel::setStore(ProjectStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &CardSheetModel::cardChanged);
    Q_EMIT appChanged();
    Q_EMIT cardChanged();
}

QString CardSheetModel::projectId() const { return m_projectId.isNull() ? QString() : json::fromUuid(m_projectId); }
QString CardSheetModel::cardId() const { return m_cardId.isNull() ? QString() : json::fromUuid(m_cardId); }

void CardSheetModel::setProjectId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_projectId)
        return;
    m_projectId = uuid;
    Q_EMIT appChanged();
    Q_EMIT cardChanged();
}

void CardSheetModel::setCardId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_cardId)
        return;
    m_cardId = uuid;
    Q_EMIT appChanged();
    Q_EMIT cardChanged();
}

const Project *CardSheetModel::board() const
{
    return m_store ? m_store->find(m_projectId) : nullptr;
}

const Project::Card *CardSheetModel::card() const
{
    const Project *p = board();
    if (!p)
        return nullptr;
    const int k = p->indexOfCard(m_cardId);
    return k < 0 ? nullptr : &p->cards[k];
}

void CardSheetModel::change(const std::function<void(Project::Card &)> &edit)
{
    if (!card())
        return;
    const QUuid cardId = m_cardId;
    m_store->updateBoard(m_projectId, [&](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k >= 0)
            edit(p.cards[k]);
    });
}

QString CardSheetModel::title() const { return card() ? card()->title : QString(); }
QString CardSheetModel::note() const { return card() ? card()->note : QString(); }
bool CardSheetModel::hasDue() const { return card() && card()->due; }

QString CardSheetModel::dueText() const
{
    if (!hasDue())
        return {};
    const QLocale locale(appLanguageIsEnglish() ? u"en_US"_s : u"ru_RU"_s);
    const QDate day = card()->due->toTimeZone(Clock::instance().timeZone()).date();
    return locale.toString(day, u"d MMMM yyyy"_s);
}

QDate CardSheetModel::dueDay() const
{
    return hasDue() ? card()->due->toTimeZone(Clock::instance().timeZone()).date() : QDate();
}

int CardSheetModel::dueWeekStart()
{
    return QLocale(appLanguageIsEnglish() ? u"en_US"_s : u"ru_RU"_s).firstDayOfWeek();
}

QVariantList CardSheetModel::columnChips() const
{
    QVariantList out;
    const Project *p = board();
    const Project::Card *c = card();
    if (!p || !c)
        return out;
    for (int i = 0; i < p->columns.size(); ++i)
        out << QVariantMap{{u"index"_s, i}, {u"label"_s, p->columns[i]}, {u"on"_s, i == c->column}};
    return out;
}

QString CardSheetModel::linkLabel(const QString &url)
{
    const QUrl u(url);
    const QString host = QString::fromLatin1(u.toEncoded(QUrl::RemoveScheme | QUrl::RemovePath | QUrl::RemoveQuery
                                                         | QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::RemovePort));
    const QString bare = host.startsWith("//"_L1) ? host.mid(2) : host;
    return bare.isEmpty() ? url : bare;
}

QVariantList CardSheetModel::links() const
{
    QVariantList out;
    if (const Project::Card *c = card())
        for (const QString &link : detectLinks(c->note))
            out << QVariantMap{{u"url"_s, link}, {u"label"_s, linkLabel(link)}};
    return out;
}

void CardSheetModel::setTitle(const QString &title)
{
    change([&](Project::Card &c) { c.title = title; });
}

void CardSheetModel::setNote(const QString &note)
{
    change([&](Project::Card &c) { c.note = note; });
}

bool CardSheetModel::pickColumn(int column)
{
    const Project *p = board();
    if (!p || !card())
        return false;
    const bool last = p->columns.isEmpty() ? column == 0 : column == p->columns.size() - 1;
    m_store->updateBoard(m_projectId, ProjectStore::moveCard(m_cardId, column));
    return last;
}

void CardSheetModel::setDueTomorrow()
{
    const QDateTime now = Clock::instance().now().toTimeZone(Clock::instance().timeZone());
    change([&](Project::Card &c) { c.due = now.addDays(1).toUTC(); });
}

void CardSheetModel::shiftDue(int days)
{
    const Project::Card *c = card();
    if (!c || !c->due)
        return;
    const QDateTime local = c->due->toTimeZone(Clock::instance().timeZone());
    change([&](Project::Card &k) { k.due = local.addDays(days).toUTC(); });
}

void CardSheetModel::clearDue()
{
    change([](Project::Card &c) { c.due.reset(); });
}

void CardSheetModel::setDueDay(QDate day)
{
    const Project::Card *c = card();
    if (!c || !day.isValid())
        return;
    const QTimeZone zone = Clock::instance().timeZone();
    const QTime time = c->due ? c->due->toTimeZone(zone).time() : Clock::instance().now().toTimeZone(zone).time();
    change([&](Project::Card &k) { k.due = wallTime(day, time, zone).toUTC(); });
}

bool CardSheetModel::openLink(const QString &url)
{
    const Project::Card *c = card();
    if (!c || !detectLinks(c->note).contains(url))
        return false;
    ProcessRunner::shared()->run(u"xdg-open"_s, {url}, [](int) {});
    return true;
}

void CardSheetModel::deleteCard()
{
    const Project::Card *c = card();
    if (!c)
        return;
    if (c->attachments)
        for (const Project::Attachment &a : *c->attachments) {
            const QString path = m_store->localFile(a);
            if (!path.isEmpty())
                QFile::remove(path);
        }
    const QUuid cardId = m_cardId;
    m_store->updateBoard(m_projectId, [&](Project &p) { p.cards.removeIf([&](const Project::Card &k) { return k.id == cardId; }); });
}

QString CardSheetModel::sendNotice(const Project &board, const Project::Card &card, const QString &handedTo)
{
    if (!handedTo.isEmpty())
        return uiText("Отправлено: поручено ") + handedTo;
    if (board.columns.isEmpty() || card.column < 0)
        return uiText("Сохранено");
    const qint64 column = std::min<qint64>(card.column, board.lastColumn());
    return uiText("Сохранено в «%1»").arg(board.columns[column]);
}

void CardSheetModel::send(const QString &handedTo)
{
    // The attachments section of this card attaches its memo first.
    if (!m_cardId.isNull())
        CardDrafts::shared().post(QVariant::fromValue(m_cardId));
    const Project *p = board();
    const Project::Card *c = card();
    if (!p || !c)
        return;
    const QString notice = sendNotice(*p, *c, handedTo);
    if (c->title.trimmed().isEmpty())
        change([](Project::Card &k) { k.title = uiText("Без названия"); });
    if (m_nav)
        m_nav->showNotice(u"checkmark.circle.fill"_s, notice);
}

} // namespace dunmar
