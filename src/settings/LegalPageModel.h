#pragma once

#include "settings/LegalDocument.h"
#include "settings/LegalGuard.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class LegalFetch;

// The legal pages: the privacy policy or the terms from the site, read as
// plain text, with their links; a chosen link shows inside when it is one of
// the site's pages, opens on the desktop when it is https or mailto
// elsewhere, and otherwise does nothing. A page that does not load leaves the
// view empty.
class LegalPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "privacy" (the first) or "terms".
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    // Each {"kind": "heading" | "paragraph" | "item", "level", "text",
    // "links": [{"text"}]}, in the document's order.
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY documentChanged)
    // The address shown; empty while none is.
    Q_PROPERTY(QUrl address READ address NOTIFY documentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit LegalPageModel(QObject *parent = nullptr);
    // Tests give the site, its trust and the interface language.
    LegalPageModel(LegalSite site, bool english, QObject *parent = nullptr);
    ~LegalPageModel() override;

    QString page() const { return m_page; }
    QVariantList blocks() const;
    const QList<LegalBlock> &document() const { return m_blocks; }
    QUrl address() const { return m_address; }
    bool loading() const;
    LegalFetch &fetch() { return *m_fetch; }

    // Shows the page's document; again when the view has left it for
    // another page of the site.
    Q_INVOKABLE void choose(const QString &page);
    // The link of a block, as the guard decides.
    Q_INVOKABLE void follow(int block, int link);

    // Where an outside link goes; the desktop's opener by default.
    std::function<void(const QUrl &)> openOutside;

Q_SIGNALS:
    void pageChanged();
    void documentChanged();
    void loadingChanged();

private:
    void load(const QUrl &url);

    LegalSite m_site;
    bool m_english = false;
    LegalFetch *m_fetch; // child
    QString m_page;
    QUrl m_address;
    QUrl m_wanted;
    quint64 m_load = 0;     // the current load's number
    bool m_reading = false; // fetched or read, not yet shown
    QList<LegalBlock> m_blocks;
};

} // namespace dunmar
