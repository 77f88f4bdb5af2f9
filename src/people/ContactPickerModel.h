#pragma once

#include "people/ContactBook.h"
#include "people/VCard.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The contact picker over the program's contact book: the book read off the
// main thread, a search over it, vCard files imported into it, and the one
// hand-over of the chosen contact (name, normalised phone, first e-mail).
class ContactPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Off: the picker hands back name and phone only, and shows only phones.
    Q_PROPERTY(bool full READ full WRITE setFull NOTIFY fullChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY countChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DetailsRole,
    };

    explicit ContactPickerModel(QObject *parent = nullptr);
    // A book in another folder (tests); the standard one otherwise.
    void setFolder(const QString &folder) { m_folder = folder; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool full() const { return m_full; }
    void setFull(bool full);
    bool busy() const { return m_busy; }
    int count() const { return int(m_shown.size()); }
    QString emptyText() const;
    QString status() const { return m_status; }

    // Reads the book again, on a worker thread.
    Q_INVOKABLE void reload();
    // Imports a vCard file into the book (on a worker thread), then reads it again.
    Q_INVOKABLE void importFile(const QUrl &file);
    // Hands the contact of this row over, once.
    Q_INVOKABLE void choose(int row);

    // The shown line under a contact's name: phones (formatted), and the e-mail when full.
    static QString details(const VCardContact &contact, bool full);

    // For tests: the contacts now known, unfiltered.
    const QList<VCardContact> &all() const { return m_all; }

Q_SIGNALS:
    void queryChanged();
    void fullChanged();
    void busyChanged();
    void countChanged();
    void statusChanged();
    void loaded();
    // phone: normalised, empty when none; email: empty when none or not full.
    void picked(const QString &name, const QString &phone, const QString &email);

private:
    void setBusy(int delta);
    void setStatus(const QString &status);
    void filter();

    QString m_folder;
    QString m_query;
    bool m_full = true;
    bool m_busy = false;
    int m_pending = 0;
    bool m_chosen = false;
    quint64 m_generation = 0;
    QString m_status;
    QList<VCardContact> m_all;
    QList<ContactBook::SearchKey> m_keys; // beside m_all
    QList<VCardContact> m_shown;
};

} // namespace dunmar
