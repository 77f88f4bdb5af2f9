#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dunmar {

// A built-in starting point of a new board. Its texts are looked up in the
// string table when the list is built; a board keeps the texts it got.
struct ProjectTemplate
{
    QString id;
    QString title;
    QString icon;
    quint32 color = 0;
    QStringList columns;
    QStringList starter;

    // The six templates in display order, built once per run.
    static const QList<ProjectTemplate> &all();
    // The template with that id, or the first one.
    static const ProjectTemplate &byId(const QString &id);
};

} // namespace dunmar
