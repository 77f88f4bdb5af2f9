#include "projects/BoardModel.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "projects/DetectLinks.h"
#include "projects/ProjectStore.h"
#include "tasks/DueLabels.h"
#include "platform/Retarget.h"

namespace dunmar {

using namespace Qt::StringLiterals;

QString trimTitle(const QString &text)
{
    qsizetype from = 0, to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

BoardModel::BoardModel(QObject *parent) : QObject(parent), m_columnRows(new KeyedListModel(this)) {}

QVariantList BoardModel::columns() const
{
    QVariantList out;
    for (const QVariantMap &row : m_columnRows->rows())
        out << row;
    return out;
}

void BoardModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void BoardModel::setStore(ProjectStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &BoardModel::rebuild);
    rebuild();
    Q_EMIT appChanged();
}

QString BoardModel::projectId() const
{
    return m_id.isNull() ? QString() : json::fromUuid(m_id);
}

void BoardModel::setProjectId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_id)
        return;
    m_id = uuid;
    m_column = 0;
    rebuild();
    Q_EMIT appChanged();
    Q_EMIT columnChanged();
}

const Project *BoardModel::board() const
{
    return m_store ? m_store->find(m_id) : nullptr;
}

bool BoardModel::exists() const { return board() != nullptr; }
QString BoardModel::name() const { return board() ? board()->name : QString(); }
QString BoardModel::icon() const { return board() ? board()->icon : QString(); }
QString BoardModel::color() const { return board() ? board()->colorName() : QString(); }

bool BoardModel::proud() const
{
    const Project *p = board();
    return p && !p->cards.isEmpty() && p->openCardCount() == 0;
}

void BoardModel::setNewCard(const QString &text)
{
    if (m_newCard == text)
        return;
    m_newCard = text;
    Q_EMIT newCardChanged();
}

void BoardModel::setColumn(int column)
{
    const Project *p = board();
    const int last = p ? int(p->lastColumn()) : 0;
    column = std::clamp(column, 0, last);
    if (m_column == column)
        return;
    m_column = column;
    Q_EMIT columnChanged();
}

QString BoardModel::prompt() const
{
    const Project *p = board();
    if (!p || p->columns.isEmpty() || m_column == 0)
        return uiText("Новая карточка");
    return uiText("Новая карточка в «%1»").arg(p->columns[std::min<qint64>(m_column, p->lastColumn())]);
}

QVariantMap BoardModel::tileOf(const Project::Card &card, qint64 lastColumn)
{
    QVariantList chips;
    if (card.assignee)
        chips << QVariantMap{{u"symbol"_s, u"person"_s}, {u"text"_s, *card.assignee}};
    if (card.due)
        chips << QVariantMap{{u"symbol"_s, u"calendar"_s}, {u"text"_s, dueLabel(*card.due)}};
    if (const int n = card.count(Project::Attachment::Kind::Voice))
        chips << QVariantMap{{u"symbol"_s, u"waveform"_s}, {u"text"_s, QString::number(n)}};
    if (const int n = card.count(Project::Attachment::Kind::File))
        chips << QVariantMap{{u"symbol"_s, u"paperclip"_s}, {u"text"_s, QString::number(n)}};
    if (!detectLinks(card.note).isEmpty())
        chips << QVariantMap{{u"symbol"_s, u"link"_s}, {u"text"_s, QString()}};
    const bool done = card.column == lastColumn;
    return {{u"id"_s, json::fromUuid(card.id)},
            {u"title"_s, card.title},
            {u"done"_s, done},
            {u"chips"_s, chips},
            {u"accessibleName"_s, done ? card.title + uiText(", готово") : card.title}};
}

void BoardModel::rebuild()
{
    const Project *p = board();
    QList<QVariantMap> columns;
    if (p) {
        const qint64 last = p->lastColumn();
        const QDate today = Clock::instance().localNow().date();
        if (today != m_describedOn) {
            m_described.clear();
            m_describedOn = today;
        }
        QList<QList<QVariantMap>> tiles(p->columns.size());
        QList<QStringList> keys(p->columns.size());
        QHash<QUuid, Described> described;
        described.reserve(p->cards.size());
        for (const Project::Card &c : p->cards) {
            if (c.column < 0 || c.column >= p->columns.size())
                continue;
            const bool done = c.column == last;
            const auto it = m_described.find(c.id);
            Described d;
            if (it != m_described.end() && it->done == done && it->card == c)
                d = std::move(*it);
            else
                d = {c, done, tileOf(c, last)};
            tiles[c.column] << d.tile;
            keys[c.column] << d.tile.value(u"id"_s).toString();
            described.insert(c.id, std::move(d));
        }
        m_described = std::move(described);
        while (m_tiles.size() < p->columns.size())
            m_tiles << new KeyedListModel(this);
        for (int i = 0; i < p->columns.size(); ++i) {
            const int count = int(tiles[i].size());
            m_tiles[i]->setRows(std::move(tiles[i]), std::move(keys[i]));
            const QString name = p->columns[i];
            columns << QVariantMap{{u"id"_s, u"column-%1"_s.arg(i)},
                                   {u"index"_s, i},
                                   {u"name"_s, name},
                                   {u"caption"_s, name.toUpper()},
                                   {u"count"_s, count},
                                   {u"last"_s, i == last},
                                   {u"tiles"_s, QVariant::fromValue<QObject *>(m_tiles[i])},
                                   {u"plusLabel"_s, uiText("Карточка в «%1»").arg(name)},
                                   {u"addLabel"_s, count == 0 ? uiText("Добавить или перетащить сюда") : uiText("Добавить карточку")},
                                   {u"emptyColumn"_s, count == 0}};
        }
    }
    const bool changed = columns != m_columnRows->rows();
    m_columnRows->setRows(std::move(columns));
    Q_EMIT boardChanged();
    if (changed)
        Q_EMIT columnsChanged();
}

bool BoardModel::addCard()
{
    const QString title = trimTitle(m_newCard);
    const Project *p = board();
    if (title.isEmpty() || !p)
        return false;
    m_store->addCard(m_id, title, std::min<qint64>(m_column, p->lastColumn()));
    setNewCard(QString());
    return true;
}

bool BoardModel::dropCard(const QString &text, int column)
{
    const QString trimmed = text.trimmed();
    const QUuid cardId = json::toUuid(trimmed);
    const Project *p = board();
    if (cardId.isNull() || !p || p->indexOfCard(cardId) < 0)
        return false;
    const bool last = column >= p->lastColumn();
    m_store->updateBoard(m_id, ProjectStore::moveCard(cardId, column));
    if (last)
        Q_EMIT celebrate();
    return true;
}

void BoardModel::moveCard(const QString &cardId, int column)
{
    if (board())
        m_store->updateBoard(m_id, ProjectStore::moveCard(json::toUuid(cardId), column));
}

int BoardModel::moveCardBy(const QString &cardId, int step)
{
    const Project *p = board();
    if (!p)
        return -1;
    const int k = p->indexOfCard(json::toUuid(cardId));
    if (k < 0)
        return -1;
    const qint64 from = p->cards[k].column;
    const qint64 to = std::clamp<qint64>(from + step, 0, p->lastColumn());
    if (to == from)
        return int(from);
    m_store->updateBoard(m_id, ProjectStore::moveCard(json::toUuid(cardId), to));
    return int(to);
}

QVariantList BoardModel::menuFor(const QString &cardId) const
{
    QVariantList out;
    const Project *p = board();
    if (!p)
        return out;
    const int k = p->indexOfCard(json::toUuid(cardId));
    if (k < 0)
        return out;
    for (int i = 0; i < p->columns.size(); ++i)
        if (i != p->cards[k].column)
            out << QVariantMap{{u"column"_s, i}, {u"label"_s, u"→ "_s + p->columns[i]}};
    return out;
}

void BoardModel::back()
{
    if (!m_nav)
        return;
    m_nav->setTab(AppTab::Value::Tasks);
    m_nav->setShowProjects(true);
    m_nav->setDesk(AppDesk::of(AppDesk::Kind::Tab));
}

int BoardModel::takeOpenColumn()
{
    if (!m_nav || !m_nav->openProjectColumn)
        return -1;
    const int wanted = *m_nav->openProjectColumn;
    m_nav->openProjectColumn.reset();
    const Project *p = board();
    const int column = std::clamp(wanted, 0, p ? int(p->lastColumn()) : 0);
    setColumn(column);
    return m_column;
}

} // namespace dunmar
