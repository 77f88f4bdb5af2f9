#include "people/ContactPickerModel.h"

#include "kit/UiText.h"
#include "people/ContactBook.h"
#include "people/Phone.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace dunmar {

ContactPickerModel::ContactPickerModel(QObject *parent) : QAbstractListModel(parent), m_folder(ContactBook::standardFolder())
{
}

int ContactPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QString ContactPickerModel::details(const VCardContact &c, bool full)
{
    QStringList parts;
    for (const QString &written : c.phones) {
        const auto phone = normalizePhone(written);
        parts << (phone ? formatPhone(*phone) : written.trimmed());
    }
    if (full && c.email)
        parts << *c.email;
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QVariant ContactPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VCardContact &c = m_shown[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return c.name.isEmpty() ? uiText("Без имени") : c.name;
    case DetailsRole: return details(c, m_full);
    }
    return {};
}

QHash<int, QByteArray> ContactPickerModel::roleNames() const
{
    return {{NameRole, "name"}, {DetailsRole, "details"}};
}

void ContactPickerModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    filter();
}

void ContactPickerModel::setFull(bool full)
{
    if (m_full == full)
        return;
    m_full = full;
    Q_EMIT fullChanged();
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1), {DetailsRole});
}

QString ContactPickerModel::emptyText() const
{
    if (!m_shown.isEmpty() || m_busy)
        return {};
    if (m_all.isEmpty())
        return uiText("Контактов пока нет. Добавьте файл vCard (.vcf)");
    return uiText("Никого не нашлось");
}

void ContactPickerModel::setBusy(int delta)
{
    m_pending += delta;
    const bool busy = m_pending > 0;
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
        Q_EMIT countChanged();
    }
}

void ContactPickerModel::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ContactPickerModel::filter()
{
    beginResetModel();
    if (m_query.trimmed().isEmpty()) {
        m_shown = m_all;
    } else {
        m_shown.clear();
        for (qsizetype i : ContactBook::matching(m_all, m_keys, m_query))
            m_shown << m_all[i];
    }
    endResetModel();
    Q_EMIT countChanged();
}

void ContactPickerModel::reload()
{
    const quint64 generation = ++m_generation;
    setBusy(+1);
    QPointer<ContactPickerModel> guard(this);
    QThreadPool::globalInstance()->start([book = ContactBook(m_folder), guard, generation] {
        QList<VCardContact> contacts = book.contacts();
        QList<ContactBook::SearchKey> keys = ContactBook::searchKeys(contacts);
        QMetaObject::invokeMethod(qApp, [guard, generation, contacts = std::move(contacts), keys = std::move(keys)]() mutable {
            if (!guard)
                return;
            guard->setBusy(-1);
            if (generation != guard->m_generation) // a later read is under way
                return;
            guard->m_all = std::move(contacts);
            guard->m_keys = std::move(keys);
            guard->filter();
            Q_EMIT guard->loaded();
        }, Qt::QueuedConnection);
    });
}

void ContactPickerModel::importFile(const QUrl &file)
{
    if (!file.isLocalFile()) {
        setStatus(uiText("Файл не открывается"));
        return;
    }
    setBusy(+1);
    setStatus({});
    ContactBook(m_folder).importInBackground(file.toLocalFile(), this, [this](ContactBook::Imported result) {
        setBusy(-1);
        if (result.cards == 0) {
            setStatus(uiText(result.error.toUtf8().constData()));
            return;
        }
        setStatus(uiText("Добавлено контактов: %1").arg(result.cards));
        reload();
    });
}

void ContactPickerModel::choose(int row)
{
    if (m_chosen || row < 0 || row >= m_shown.size())
        return;
    m_chosen = true;
    const VCardContact c = m_shown[row];
    Q_EMIT picked(c.name, c.phone.value_or(QString()), m_full ? c.email.value_or(QString()) : QString());
}

} // namespace dunmar
