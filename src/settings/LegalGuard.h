#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

namespace dunmar {

// The maker's web site as the legal pages reach it: its https root and the
// hosts whose pages may show inside the program.
struct LegalSite {
    QUrl root;            // https, ends in "/"
    QSet<QString> hosts;
    int port = 443;

    // "https://dunmar.app/" over the cloud's web hosts.
    static LegalSite standard();
    // A test site named by DUNMAR_SITE (an https root on a loopback address),
    // else the standard one.
    static LegalSite fromEnvironment();
    // A site on this machine, as tests run one.
    bool onLoopback() const;

    // The page's document: the root, the page key ("privacy", "terms") and
    // "?lang=en" for an English interface.
    QUrl document(const QString &page, bool english) const;
    // An https address of one of the hosts, on the site's port, with no user part.
    bool holds(const QUrl &url) const;
};

// How the view reaches an address: a link the user chose, or a redirect of a load.
enum class LegalNavigation { Link, Redirect };

// What becomes of it: shown in the view, handed to the desktop's opener, or nothing.
enum class LegalStep { Show, OpenOutside, Ignore };

// Only the site's own https pages show inside, every redirect hop checked
// alike; a chosen https or mailto link elsewhere opens outside; anything else
// (http, javascript:, file:, a redirect away) does nothing.
LegalStep legalStep(const LegalSite &site, const QUrl &url, LegalNavigation navigation);

} // namespace dunmar
