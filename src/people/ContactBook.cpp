#include "people/ContactBook.h"

#include "people/NameRules.h"
#include "platform/JsonFile.h"
#include "platform/Paths.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>

namespace dunmar {

ContactBook::ContactBook(const QString &folder) : m_folder(folder) {}

QString ContactBook::standardFolder()
{
    return QDir(Paths::supportDir()).filePath(QStringLiteral("contacts"));
}

ContactBook::Imported ContactBook::importFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {0, QStringLiteral("Файл не открывается"), {}};
    if (file.size() > maxFileBytes)
        return {0, QStringLiteral("Файл слишком большой"), {}};
    return importBytes(file.read(maxFileBytes));
}

ContactBook::Imported ContactBook::importBytes(const QByteArray &bytes) const
{
    QStringList refused;
    const int cards = int(readVCards(bytes, &refused).size());
    if (cards == 0)
        return {0, QStringLiteral("В файле нет контактов"), {}, refused};
    // Our own name: nothing of the outside file name reaches the path.
    const QString stored = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".vcf"));
    if (!JsonFile::writeBytes(stored, bytes))
        return {0, QStringLiteral("Не удалось сохранить контакты"), {}, refused};
    return {cards, {}, stored, refused};
}

void ContactBook::importInBackground(const QString &path, QObject *context, std::function<void(Imported)> done) const
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([book = *this, path, guard, done = std::move(done)] {
        Imported result = book.importFile(path);
        if (!guard)
            return;
        QMetaObject::invokeMethod(guard.data(), [guard, done, result] {
            if (guard)
                done(result);
        }, Qt::QueuedConnection);
    });
}

QList<VCardContact> ContactBook::contacts() const
{
    QList<VCardContact> out;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.size() <= maxFileBytes && file.open(QIODevice::ReadOnly))
            out << readVCards(file.readAll());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(),
                     [&](const VCardContact &a, const VCardContact &b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

QList<ContactBook::SearchKey> ContactBook::searchKeys(const QList<VCardContact> &contacts)
{
    QList<SearchKey> keys;
    keys.reserve(contacts.size());
    for (const VCardContact &c : contacts)
        keys << SearchKey{normalizeName(c.name), c.email ? c.email->toLower() : QString()};
    return keys;
}

QList<qsizetype> ContactBook::matching(const QList<VCardContact> &contacts, const QList<SearchKey> &keys, const QString &query)
{
    const QString words = normalizeName(query);
    QString digits;
    for (QChar c : query)
        if (c.isDigit())
            digits += c;
    const QString lowered = query.trimmed().toLower();
    QList<qsizetype> out;
    for (qsizetype i = 0; i < contacts.size() && i < keys.size(); ++i) {
        const VCardContact &c = contacts[i];
        const bool all = lowered.isEmpty();
        const bool byName = !words.isEmpty() && keys[i].name.contains(words);
        const bool byEmail = !keys[i].email.isEmpty() && keys[i].email.contains(lowered);
        const bool byPhone = digits.size() >= 3 && c.phone && c.phone->contains(digits);
        if (all || byName || byEmail || byPhone)
            out << i;
    }
    return out;
}

QList<VCardContact> ContactBook::search(const QList<VCardContact> &contacts, const QString &query)
{
    if (query.trimmed().isEmpty())
        return contacts;
    QList<VCardContact> out;
    for (qsizetype i : matching(contacts, searchKeys(contacts), query))
        out << contacts[i];
    return out;
}

} // namespace dunmar
