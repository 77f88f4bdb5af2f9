#include "kit/ViewRegistry.h"

#include <QFile>
#include <QHash>
#include <QQmlEngine>

namespace dunmar {

namespace {

QHash<QString, QUrl> &views()
{
    static QHash<QString, QUrl> table;
    return table;
}

// A view counts only when its file is really in the program.
bool present(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    if (url.scheme() == QLatin1String("qrc"))
        return QFile::exists(QLatin1Char(':') + url.path());
    if (url.isLocalFile())
        return QFile::exists(url.toLocalFile());
    return true;
}

} // namespace

ViewRegistry::ViewRegistry(QObject *parent)
    : QObject(parent)
{
}

ViewRegistry *ViewRegistry::shared()
{
    static ViewRegistry *registry = new ViewRegistry; // lives for the process
    return registry;
}

ViewRegistry *ViewRegistry::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

bool ViewRegistry::offer(std::initializer_list<std::pair<QString, QString>> list)
{
    for (const auto &[name, url] : list)
        views().insert(name, QUrl(url));
    return true;
}

void ViewRegistry::add(const QString &name, const QUrl &url)
{
    if (url.isEmpty())
        views().remove(name);
    else
        views().insert(name, url);
    Q_EMIT changed();
}

bool ViewRegistry::has(const QString &name) const
{
    return present(views().value(name));
}

QUrl ViewRegistry::url(const QString &name) const
{
    const QUrl u = views().value(name);
    return present(u) ? u : QUrl();
}

QStringList ViewRegistry::names() const
{
    QStringList out;
    for (auto it = views().cbegin(); it != views().cend(); ++it)
        if (present(it.value()))
            out << it.key();
    out.sort();
    return out;
}

} // namespace dunmar
