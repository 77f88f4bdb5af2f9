#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What a host of another view (a sheet, a cover, a slot) decides: when the
// view is made anew and with which properties. The view is made on every
// opening and whenever, while open, the host asks for another file or other
// properties (another record); the same file and properties keep the view
// made, so a registry change leaves its state alone. A closed host keeps its
// view (it may still be seen leaving). The request is read once it settled,
// on a later turn, so an opening and its record set by separate bindings
// make one view.
class HostedView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties NOTIFY propertiesChanged)
public:
    // What the host shows and what it is asked for.
    struct Shown
    {
        bool made = false;
        quint64 opening = 0;
        QUrl source;
        QVariantMap properties;
    };
    struct Request
    {
        bool open = false;
        quint64 opening = 0; // counts the openings
        QUrl source;
        QVariantMap properties;
    };
    // Whether the request makes the view anew (with an empty source: takes it away).
    static bool makesAnew(const Shown &shown, const Request &request);

    explicit HostedView(QObject *parent = nullptr);

    bool open() const { return m_request.open; }
    void setOpen(bool open);
    QUrl source() const { return m_request.source; }
    void setSource(const QUrl &source);
    QVariantMap properties() const { return m_request.properties; }
    void setProperties(const QVariantMap &properties);

    // The made view failed to load: the next request makes it again.
    Q_INVOKABLE void failed() { m_shown.made = false; }

Q_SIGNALS:
    void openChanged();
    void sourceChanged();
    void propertiesChanged();
    // The host makes the view anew from the file with the properties; an empty
    // source takes the view away.
    void make(const QUrl &source, const QVariantMap &properties);

private:
    void settleLater();
    void settle();

    Request m_request;
    Shown m_shown;
    bool m_pending = false;
};

} // namespace dunmar
