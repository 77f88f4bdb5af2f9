#pragma once

#include "desktop/NavigationPort.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "settings/SettingsPages.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {
class SpeechModels;
}

namespace dunmar {


// What the settings screen shows, for QML: the sections with their rows, the
// open page and the screen's texts; and what its controls do.
class SettingsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    Q_PROPERTY(dunmar::OwnModel *own READ own WRITE setOwn NOTIFY changed)
    Q_PROPERTY(dunmar::LocalModel *lite READ lite WRITE setLite NOTIFY changed)
    // The speech models, for the recognition row's line.
    Q_PROPERTY(QObject *speech READ speech WRITE setSpeech NOTIFY changed)
    // The user's vocabulary, for its row's count.
    Q_PROPERTY(QStringList vocabulary READ vocabulary WRITE setVocabulary NOTIFY changed)
    // The account's team: its row shows only while there is one.
    Q_PROPERTY(bool inTeam READ inTeam WRITE setInTeam NOTIFY changed)
    Q_PROPERTY(QString teamName READ teamName WRITE setTeamName NOTIFY changed)
    // The support owner's account (the back end marks it): only then the
    // section "Для владельца" and its showcase.
    Q_PROPERTY(bool owner READ owner WRITE setOwner NOTIFY changed)
    // The answers of support not yet seen: the support row's counter.
    Q_PROPERTY(int supportUnread READ supportUnread WRITE setSupportUnread NOTIFY changed)
    // Each section: title, rows and blocks; each row: title, subtitle, icon,
    // selected, badge; each block: title, subtitle, icon and its view's URL.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // The open page's raw name; empty for none (the placeholder shows).
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    Q_PROPERTY(bool pageIsColumn READ pageIsColumn NOTIFY pageChanged)
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY pageChanged)
    // Whether the last page change should animate.
    Q_PROPERTY(bool pageAnimated READ pageAnimated NOTIFY pageChanged)
    // The screen's own pages are made when first opened and kept until the
    // screen goes; a page another area offers is made anew each time it opens.
    Q_PROPERTY(bool pageKept READ pageKept NOTIFY pageChanged)
    // The raw names of the kept pages, column and full ones, in order.
    Q_PROPERTY(QStringList keptColumnPages READ keptColumnPages CONSTANT)
    Q_PROPERTY(QStringList keptFullPages READ keptFullPages CONSTANT)
    // The kept pages opened so far on this screen, in the order first opened.
    Q_PROPERTY(QStringList builtPages READ builtPages NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    // The placeholder's mascot.
    Q_PROPERTY(QString mascotStyle READ mascotStyle NOTIFY changed)
    Q_PROPERTY(bool mascotShown READ mascotShown NOTIFY changed)
public:
    explicit SettingsScreenModel(QObject *parent = nullptr);
    ~SettingsScreenModel() override;

    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);
    OwnModel *own() const { return m_own; }
    void setOwn(OwnModel *own);
    LocalModel *lite() const { return m_lite; }
    void setLite(LocalModel *lite);
    QObject *speech() const;
    void setSpeech(QObject *speech);

    QStringList vocabulary() const { return m_vocabulary; }
    void setVocabulary(const QStringList &words)
    {
        if (words == m_vocabulary)
            return;
        m_vocabulary = words;
        Q_EMIT changed();
    }
    bool inTeam() const { return m_inTeam; }
    void setInTeam(bool in);
    bool owner() const { return m_owner; }
    void setOwner(bool owner);
    QString teamName() const { return m_teamName; }
    void setTeamName(const QString &name);
    int supportUnread() const { return m_supportUnread; }
    void setSupportUnread(int n)
    {
        if (n == m_supportUnread)
            return;
        m_supportUnread = n;
        Q_EMIT changed();
    }
    QVariantList sections() const;
    QString page() const { return m_page ? SettingsPage::raw(*m_page) : QString(); }
    std::optional<SettingsPage::Value> pageValue() const { return m_page; }
    QString pageTitle() const { return m_page ? SettingsPage::title(*m_page) : QString(); }
    bool pageIsColumn() const { return m_page && SettingsPage::shownAsColumn(*m_page); }
    QUrl pageSource() const;
    bool pageAnimated() const { return m_animated; }
    bool pageKept() const { return m_page && kept(*m_page); }
    static QStringList keptColumnPages();
    static QStringList keptFullPages();
    QStringList builtPages() const { return m_built; }
    // The file of the page (its raw name); empty for none.
    Q_INVOKABLE static QUrl sourceOf(const QString &page);
    // Whether the page is the screen's own, kept once made.
    static bool kept(SettingsPage::Value page);
    QString title() const;
    QString backTitle() const;
    QString placeholder() const;
    QString footer() const;
    QString mascotStyle() const;
    bool mascotShown() const;

    // Selects the row of the (looked-up) title: opens its page or runs its action.
    Q_INVOKABLE void choose(const QString &title);
    // Whether the row of this title is the open page's (`page` as its raw
    // name): a row follows it without the sections being made anew.
    Q_INVOKABLE static bool rowSelected(const QString &title, const QString &page);
    // The back control and Escape: the app screen.
    Q_INVOKABLE void back();
    // The profile header card: the profile page, animated.
    Q_INVOKABLE void openProfile();

    // Where the site row's address goes; the desktop's browser by default.
    std::function<void(const QUrl &)> openSite;

    // The port the actions act on (tests).
    NavigationPort &port() { return m_nav; }
    // The footer for a version text.
    static QString footerFor(const QString &version);

Q_SIGNALS:
    void navigationChanged();
    void changed();
    void pageChanged();

private:
    NavigationOf m_nav;
    QPointer<OwnModel> m_own;
    QList<QMetaObject::Connection> m_ownWatch;
    QPointer<LocalModel> m_lite;
    QList<QMetaObject::Connection> m_liteWatch;
    QString m_liteStatus;
    QPointer<SpeechModels> m_speech;
    QMetaObject::Connection m_speechWatch;
    QString m_speechStatus;
    // A request to open the on-device model page or the speech model's
    // (the recognition page). The shell may make the
    // screen more than once for one visit, so the request stands until the
    // user chooses a row or leaves.
    void takeOpenLite();
    void clearOpenLite();
    QStringList m_vocabulary;
    bool m_inTeam = false;
    bool m_owner = false;
    QString m_teamName;
    int m_supportUnread = 0;
    std::optional<SettingsPage::Value> m_page;
    bool m_animated = false;
    QStringList m_built;
    // The page opened: kept among the built ones when it is kept.
    void setPage(SettingsPage::Value page, bool animated);
    static QUrl sourceFor(SettingsPage::Value page);
};

} // namespace dunmar
