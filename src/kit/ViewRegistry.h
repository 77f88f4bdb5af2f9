#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>
#include <utility>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The views the areas offer to the shell, by name: "tab.tasks",
// "desk.messages", "cover.supportInbox", "slot.coffeeWalker" and so on.
// An area offers a view with dunmar_add_view() in its CMakeLists.txt; the
// shell shows a tab, page, cover or slot only when its view is offered.
class ViewRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
public:
    static ViewRegistry *shared();
    static ViewRegistry *create(QQmlEngine *, QJSEngine *);

    // Offers views before the registry exists (the program's generated table).
    static bool offer(std::initializer_list<std::pair<QString, QString>> views);

    // Offers one view now; an empty URL withdraws it.
    Q_INVOKABLE void add(const QString &name, const QUrl &url);
    Q_INVOKABLE bool has(const QString &name) const;
    // The view's QML file, or an empty URL when no area offers it.
    Q_INVOKABLE QUrl url(const QString &name) const;
    QStringList names() const;

Q_SIGNALS:
    void changed();

private:
    explicit ViewRegistry(QObject *parent = nullptr);
};

} // namespace dunmar
