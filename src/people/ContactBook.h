#pragma once

#include "people/VCard.h"

#include <QString>

#include <functional>

class QObject;

namespace dunmar {

// The program's own contact book: vCard files imported into "Dunmar/contacts/"
// under names of our own, read back as one list.
class ContactBook
{
public:
    explicit ContactBook(const QString &folder);
    static QString standardFolder();

    struct Imported {
        int cards = 0;       // cards read from the file
        QString error;       // why nothing was imported
        QString stored;      // the copy in the book
        QStringList refused; // the cards left out, with their reasons
    };
    // Reads the file; when it holds at least one card, keeps a copy in the book.
    Imported importFile(const QString &path) const;
    Imported importBytes(const QByteArray &bytes) const;

    // The same on a worker thread; `done` runs on the context's thread, unless
    // the context is gone by then.
    void importInBackground(const QString &path, QObject *context, std::function<void(Imported)> done) const;

    // Every contact of the book, sorted by name.
    QList<VCardContact> contacts() const;
    // Contacts whose name, e-mail or phone digits contain the query.
    static QList<VCardContact> search(const QList<VCardContact> &contacts, const QString &query);
    // The same over keys worked out once per contact (a search per keystroke
    // then compares only): the indices of the matching contacts.
    struct SearchKey {
        QString name;  // the name's comparison form
        QString email; // lower case
    };
    static QList<SearchKey> searchKeys(const QList<VCardContact> &contacts);
    static QList<qsizetype> matching(const QList<VCardContact> &contacts, const QList<SearchKey> &keys, const QString &query);

    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

private:
    QString m_folder;
};

} // namespace dunmar
