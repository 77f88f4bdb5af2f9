// The legal pages: the guard's decisions, the reader of fetched pages, and
// the fetch from a site on loopback TLS.
#include "backend/TestCertificates.h"
#include "backend/TestSite.h"
#include "kit/ProcessRunner.h"
#include "settings/LegalDocument.h"
#include "settings/LegalFetch.h"
#include "settings/LegalGuard.h"
#include "settings/LegalPageModel.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dunmar {
void PrintTo(const LegalBlock &b, std::ostream *os)
{
    *os << int(b.kind) << "/" << b.level << " \"" << b.text.toStdString() << "\"";
    for (const LegalLink &l : b.links)
        *os << " [" << l.text.toStdString() << " -> " << l.url.toString().toStdString() << "]";
}
} // namespace dunmar

using namespace dunmar;
using namespace dunmar::test;
using Step = LegalStep;
using Nav = LegalNavigation;
using Kind = LegalBlock::Kind;

namespace {

struct GuardCase {
    const char *url;
    Nav navigation;
    Step expected;
};

// A site on 127.0.0.1 whose authority the client trusts.
struct LoopbackSite {
    TestCertificates certificates = TestCertificates::make();
    TestSite site{certificates};
    LegalSite legal;
    QSslConfiguration trust;
    LoopbackSite()
    {
        site.start();
        legal = {site.url(), {QStringLiteral("127.0.0.1")}, site.url().port()};
        trust = QSslConfiguration::defaultConfiguration();
        trust.setCaCertificates({certificates.authority});
    }
    // A page model over the site, its outside links written down.
    std::unique_ptr<LegalPageModel> model(QList<QUrl> *opened)
    {
        auto m = std::make_unique<LegalPageModel>(legal, false);
        m->fetch().setSslConfiguration(trust);
        m->openOutside = [opened](const QUrl &url) { opened->append(url); };
        return m;
    }
    int requestsFor(const QString &piece) const
    {
        return int(std::count_if(site.requests.begin(), site.requests.end(),
                                 [&](const QString &r) { return r.contains(piece); }));
    }
};

QStringList texts(const QList<LegalBlock> &blocks)
{
    QStringList out;
    for (const LegalBlock &b : blocks)
        out << b.text;
    return out;
}

int linkIndex(const LegalBlock &block, const QString &text)
{
    for (int i = 0; i < block.links.size(); ++i)
        if (block.links[i].text == text)
            return i;
    return -1;
}

// The block that holds the links, with its index.
std::pair<int, LegalBlock> linkBlock(const LegalPageModel &model)
{
    for (int i = 0; i < model.document().size(); ++i)
        if (!model.document()[i].links.isEmpty())
            return {i, model.document()[i]};
    return {-1, {}};
}

} // namespace

TEST(LegalGuard, OnlyTheSitesHttpsPagesShowInsideAndOnlyChosenHttpsOrMailLinksLeave)
{
    const LegalSite site = LegalSite::standard();
    const QList<GuardCase> cases{
        {"https://dunmar.app/terms", Nav::Link, Step::Show},
        {"https://www.dunmar.app/about/team", Nav::Link, Step::Show},
        {"https://api.dunmar.app/privacy", Nav::Redirect, Step::Show},
        {"https://DUNMAR.APP/terms", Nav::Link, Step::Show}, // host names are case-blind
        {"https://dunmar.app:443/terms", Nav::Redirect, Step::Show},
        // http on the site: neither inside nor outside.
        {"http://dunmar.app/terms", Nav::Link, Step::Ignore},
        {"http://dunmar.app/terms", Nav::Redirect, Step::Ignore},
        {"http://www.dunmar.app/", Nav::Link, Step::Ignore},
        // Another host: a chosen https link leaves, a redirect there stops.
        {"https://example.org/about", Nav::Link, Step::OpenOutside},
        {"https://example.org/about", Nav::Redirect, Step::Ignore},
        {"https://dunmar.app.example.org/", Nav::Redirect, Step::Ignore},
        {"https://example.org/dunmar.app", Nav::Link, Step::OpenOutside},
        {"https://dunmar.app:8443/terms", Nav::Link, Step::OpenOutside}, // not the site's port
        {"https://dunmar.app:8443/terms", Nav::Redirect, Step::Ignore},
        {"https://someone@dunmar.app/terms", Nav::Link, Step::Ignore},
        {"http://example.org/old", Nav::Link, Step::Ignore},
        {"mailto:help@dunmar.app", Nav::Link, Step::OpenOutside},
        {"mailto:help@dunmar.app", Nav::Redirect, Step::Ignore},
        {"mailto:", Nav::Link, Step::Ignore},
        {"javascript:alert(1)", Nav::Link, Step::Ignore},
        {"javascript:alert(1)", Nav::Redirect, Step::Ignore},
        {"file:///etc/passwd", Nav::Link, Step::Ignore},
        {"file:///etc/passwd", Nav::Redirect, Step::Ignore},
        {"data:text/html,hello", Nav::Link, Step::Ignore},
        {"ftp://dunmar.app/terms", Nav::Link, Step::Ignore},
        {"", Nav::Link, Step::Ignore},
    };
    for (const GuardCase &c : cases)
        EXPECT_EQ(legalStep(site, QUrl(QString::fromUtf8(c.url)), c.navigation), c.expected)
            << c.url << (c.navigation == Nav::Link ? " (link)" : " (redirect)");
}

TEST(LegalGuard, DocumentAddressesAndTheTestSite)
{
    const LegalSite site = LegalSite::standard();
    EXPECT_EQ(site.document("privacy", false), QUrl("https://dunmar.app/privacy"));
    EXPECT_EQ(site.document("terms", false), QUrl("https://dunmar.app/terms"));
    EXPECT_EQ(site.document("terms", true), QUrl("https://dunmar.app/terms?lang=en"));

    // Only an https root on a loopback address stands in for the site.
    const QList<std::pair<const char *, QUrl>> given{
        {"https://127.0.0.1:4443", QUrl("https://127.0.0.1:4443/")},
        {"https://127.0.0.1:4443/site/", QUrl("https://127.0.0.1:4443/site/")},
        {"http://127.0.0.1:4443/", QUrl("https://dunmar.app/")},
        {"https://example.org/", QUrl("https://dunmar.app/")},
        {"https://user@127.0.0.1:4443/", QUrl("https://dunmar.app/")},
        {"", QUrl("https://dunmar.app/")},
    };
    for (const auto &[value, root] : given) {
        qputenv("DUNMAR_SITE", value);
        EXPECT_EQ(LegalSite::fromEnvironment().root, root) << value;
    }
    qunsetenv("DUNMAR_SITE");
    qputenv("DUNMAR_SITE", "https://127.0.0.1:4443");
    const LegalSite local = LegalSite::fromEnvironment();
    qunsetenv("DUNMAR_SITE");
    EXPECT_EQ(local.document("privacy", false), QUrl("https://127.0.0.1:4443/privacy"));
    EXPECT_EQ(legalStep(local, QUrl("https://127.0.0.1:4443/terms"), Nav::Link), Step::Show);
    EXPECT_EQ(legalStep(local, QUrl("https://localhost:4443/terms"), Nav::Redirect), Step::Ignore);
    EXPECT_EQ(legalStep(local, QUrl("https://dunmar.app/terms"), Nav::Redirect), Step::Ignore);
}

TEST(LegalDocument, HeadingsParagraphsItemsAndLinksAsPlainText)
{
    const QByteArray html =
        "<html><head><title>Заголовок окна</title><script>steal('ТАЙНА')</script>"
        "<style>p{color:red}</style></head><body>"
        "<h1>Политика</h1>"
        "<p>Первый <b>абзац</b>,\n   с переносом.<img src=\"x.png\"></p>"
        "<ul><li>Один</li><li>Два <i>&lt;b&gt;</i></li></ul>"
        "<h3>Ещё</h3>"
        "<p>Строка<br>вторая</p>"
        "<p><a href=\"/terms\">Усло<b>вия</b></a> и <a href=\"https://example.org/\">сайт</a></p>"
        "</body></html>";
    const LegalReading reading = readLegalDocument(html, QUrl("https://dunmar.app/privacy"));
    const QList<LegalBlock> expected{
        {Kind::Heading, 1, "Политика", {}},
        {Kind::Paragraph, 0, "Первый абзац, с переносом.", {}},
        {Kind::ListItem, 0, "Один", {}},
        {Kind::ListItem, 0, "Два <b>", {}},
        {Kind::Heading, 3, "Ещё", {}},
        {Kind::Paragraph, 0, "Строка\nвторая", {}},
        {Kind::Paragraph, 0, "Условия и сайт",
         {{"Условия", QUrl("https://dunmar.app/terms")}, {"сайт", QUrl("https://example.org/")}}},
    };
    EXPECT_EQ(texts(reading.blocks), texts(expected));
    EXPECT_EQ(reading.blocks, expected);
}

TEST(LegalDocument, SeededRandomPagesGiveOnlyPlainTextAndResolvedLinks)
{
    Mutator mutator(20261228);
    const QStringList hrefs{"/terms", "privacy", "https://example.org/a", "http://example.org/b", "mailto:a@b.c",
                            "javascript:alert(1)", "file:///etc/passwd", "https://dunmar.app:8443/", "//evil.example/x",
                            "data:text/html,x", " https://www.dunmar.app/x ", "#top", "?lang=en", ""};
    const QStringList open{"<p>", "<h1>", "<h2>", "<h6>", "<ul><li>", "<ol><li>", "<li>", "<div>", "<table><tr><td>",
                           "<b>", "<i>", "<blockquote>", "<pre>"};
    const QStringList close{"</p>", "</h1>", "</h2>", "</h6>", "</li></ul>", "</li></ol>", "</li>", "</div>",
                            "</td></tr></table>", "</b>", "</i>", "</blockquote>", "</pre>"};
    const QStringList hidden{"<script>var x='ТАЙНА';</script>", "<style>.a{content:'ТАЙНА'}</style>",
                             "<script src=\"/s.js\">ТАЙНА</script>"};
    const QStringList fetching{"<img src=\"/i.png\">", "<link rel=\"stylesheet\" href=\"/c.css\">",
                               "<iframe src=\"/f\"></iframe>", "<img src=\"file:///etc/passwd\">",
                               "<object data=\"/o\"></object>"};
    const QUrl address("https://dunmar.app/privacy");
    const LegalSite site = LegalSite::standard();
    ReachCount reach;
    int links = 0;
    for (int round = 0; round < 300; ++round) {
        QString html = mutator.chance(50) ? "<html><body>" : "";
        const int parts = 1 + mutator.below(30);
        for (int i = 0; i < parts; ++i) {
            switch (mutator.below(6)) {
            case 0: html += open[mutator.below(open.size())]; break;
            case 1: html += close[mutator.below(close.size())]; break;
            case 2: html += hidden[mutator.below(hidden.size())]; break;
            case 3: html += fetching[mutator.below(fetching.size())]; break;
            case 4:
                html += "<a href=\"" + hrefs[mutator.below(hrefs.size())] + "\">" + mutator.randomString(12) + "</a>";
                break;
            default: html += mutator.randomString(40).toHtmlEscaped(); break;
            }
        }
        QByteArray bytes = html.toUtf8();
        if (mutator.chance(20))
            bytes = mutator.mutateBytes(bytes);
        const LegalReading reading = readLegalDocument(bytes, address);
        bool clean = true;
        for (const LegalBlock &b : reading.blocks) {
            EXPECT_FALSE(b.text.contains("ТАЙНА")) << b.text.toStdString();
            for (const QChar c : b.text) {
                EXPECT_FALSE(c == QChar::ObjectReplacementCharacter || (c.category() == QChar::Other_Control && c != '\n'))
                    << "round " << round << ": " << int(c.unicode());
            }
            EXPECT_EQ(b.kind == Kind::Heading, b.level >= 1 && b.level <= 6) << round;
            EXPECT_TRUE(!b.text.isEmpty() || !b.links.isEmpty()) << round;
            for (const LegalLink &l : b.links) {
                ++links;
                EXPECT_FALSE(l.text.isEmpty()) << round;
                EXPECT_FALSE(l.url.isRelative()) << round << ": " << l.url.toString().toStdString();
                if (legalStep(site, l.url, Nav::Link) == Step::Show)
                    EXPECT_TRUE(l.url.scheme() == "https" && site.hosts.contains(l.url.host())) << round;
            }
            clean = clean && !b.text.contains("ТАЙНА");
        }
        reach.count(clean);
    }
    EXPECT_EQ(reach.tried, 300);
    EXPECT_EQ(reach.reached, 300);
    EXPECT_GT(links, 100);
}

TEST(LegalFetch, ThePrivacyPageLoadsAndNothingItNamesIsFetched)
{
    LoopbackSite s;
    QList<QUrl> opened;
    auto model = s.model(&opened);
    model->choose("privacy");
    ASSERT_TRUE(waitFor([&] { return !model->document().isEmpty(); }, 10000));
    EXPECT_EQ(model->address(), s.site.url().resolved(QUrl("privacy")));
    const QStringList shown = texts(model->document());
    EXPECT_EQ(shown.mid(0, 5), QStringList({"Политика конфиденциальности",
                                            "Дунмар хранит заметки и задачи на вашем компьютере.", "Заметки",
                                            "Планы", "Ссылки"}));
    EXPECT_FALSE(shown.join(' ').contains("ЧУЖОЙ КОД"));
    EXPECT_EQ(s.site.requests, QStringList({"127.0.0.1 /privacy"}));

    // The terms: the other chip.
    model->choose("terms");
    ASSERT_TRUE(waitFor([&] { return !model->document().isEmpty() && model->document()[0].text == "Условия использования"; }, 10000));
    EXPECT_EQ(model->page(), "terms");
    EXPECT_EQ(s.site.requests.last(), "127.0.0.1 /terms");
}

TEST(LegalFetch, EachLinkGoesWhereTheGuardSays)
{
    LoopbackSite s;
    QList<QUrl> opened;
    auto model = s.model(&opened);
    model->choose("privacy");
    ASSERT_TRUE(waitFor([&] { return !model->document().isEmpty(); }, 10000));
    const auto [index, block] = linkBlock(*model);
    ASSERT_GE(index, 0);
    const int before = int(s.site.requests.size());
    for (const char *nothing : {"Старый сайт", "Без шифрования", "Скрипт", "Файл"}) {
        const int link = linkIndex(block, QString::fromUtf8(nothing));
        ASSERT_GE(link, 0) << nothing;
        model->follow(index, link);
    }
    model->follow(index, linkIndex(block, "Пример"));
    model->follow(index, linkIndex(block, "Написать нам"));
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://example.org/about"), QUrl("mailto:help@dunmar.app")}));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(s.site.requests.size(), before);

    // The site's own link stays inside; choosing the chip again goes back.
    model->follow(index, linkIndex(block, "Читать условия"));
    ASSERT_TRUE(waitFor([&] { return model->address() == s.site.url().resolved(QUrl("terms")); }, 10000));
    EXPECT_EQ(model->page(), "privacy");
    model->choose("privacy");
    ASSERT_TRUE(waitFor([&] { return model->address() == s.site.url().resolved(QUrl("privacy")); }, 10000));
    EXPECT_EQ(s.site.requests.mid(before), QStringList({"127.0.0.1 /terms", "127.0.0.1 /privacy"}));
}

TEST(LegalFetch, RedirectsAreCheckedAtEveryHopAndSizesAreCapped)
{
    LoopbackSite s;
    struct Case {
        const char *path;
        bool loads;
        QStringList requested;
    };
    const QList<Case> cases{
        {"old/privacy", true, {"127.0.0.1 /old/privacy", "127.0.0.1 /hop/privacy", "127.0.0.1 /privacy"}},
        {"away", false, {"127.0.0.1 /away"}},
        {"big", false, {"127.0.0.1 /big"}},
        {"big-stream", false, {"127.0.0.1 /big-stream"}},
        {"plain", false, {"127.0.0.1 /plain"}},
        {"loop", false, QStringList(LegalFetch::maxRedirects + 1, "127.0.0.1 /loop")},
        {"missing", false, {"127.0.0.1 /missing"}},
    };
    for (const Case &c : cases) {
        s.site.requests.clear();
        LegalFetch fetch(s.legal);
        fetch.setSslConfiguration(s.trust);
        QSignalSpy fetched(&fetch, &LegalFetch::fetched);
        QSignalSpy failed(&fetch, &LegalFetch::failed);
        fetch.get(s.site.url().resolved(QUrl(c.path)));
        ASSERT_TRUE(waitFor([&] { return fetched.size() + failed.size() == 1; }, 10000)) << c.path;
        ASSERT_EQ(fetched.size(), c.loads ? 1 : 0) << c.path << " " << s.site.requests.join(", ").toStdString();
        if (c.loads)
            EXPECT_EQ(fetched[0][0].toUrl(), s.site.url().resolved(QUrl("privacy"))) << c.path;
        EXPECT_EQ(s.site.requests, c.requested) << c.path;
    }
    // An address off the site is not asked for at all.
    s.site.requests.clear();
    LegalFetch fetch(s.legal);
    QSignalSpy failed(&fetch, &LegalFetch::failed);
    fetch.get(s.site.elsewhere("privacy"));
    fetch.get(QUrl(QStringLiteral("http://127.0.0.1:%1/privacy").arg(s.site.url().port())));
    EXPECT_EQ(failed.size(), 2);
    EXPECT_TRUE(s.site.requests.isEmpty());
}

TEST(LegalFetch, AFetchWithoutAnAnswerEndsAfterSixtySeconds)
{
    ScopedVirtualClock clock;
    LoopbackSite s;
    LegalFetch fetch(s.legal);
    fetch.setSslConfiguration(s.trust);
    QSignalSpy failed(&fetch, &LegalFetch::failed);
    fetch.get(s.site.url().resolved(QUrl("hold")));
    ASSERT_TRUE(waitFor([&] { return s.site.requests == QStringList({"127.0.0.1 /hold"}); }, 10000));
    clock->advance(LegalFetch::timeoutMs - 1);
    EXPECT_EQ(failed.size(), 0);
    EXPECT_TRUE(fetch.busy());
    clock->advance(1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(fetch.busy());
}

TEST(LegalFetch, ADocumentIsKeptForAsLongAsTheSiteAllows)
{
    LoopbackSite s;
    QTemporaryDir cache;
    QList<QUrl> opened;
    auto model = s.model(&opened);
    model->fetch().setCacheFolder(cache.path());
    const auto shows = [&](const char *title) {
        return waitFor([&] { return !model->loading() && !model->document().isEmpty()
                                    && model->document()[0].text == QString::fromUtf8(title); }, 10000);
    };
    model->choose("privacy");
    ASSERT_TRUE(shows("Политика конфиденциальности"));
    model->choose("terms");
    ASSERT_TRUE(shows("Условия использования"));
    model->choose("privacy"); // within its 600 s: from the cache
    ASSERT_TRUE(shows("Политика конфиденциальности"));
    EXPECT_EQ(s.site.requests, QStringList({"127.0.0.1 /privacy", "127.0.0.1 /terms"}));
}

TEST(LegalFetch, TheEnglishInterfaceAsksForTheEnglishText)
{
    LoopbackSite s;
    LegalPageModel model(s.legal, true);
    model.fetch().setSslConfiguration(s.trust);
    model.choose("terms");
    ASSERT_TRUE(waitFor([&] { return !model.document().isEmpty(); }, 10000));
    EXPECT_EQ(model.document()[0].text, "Terms of use");
    EXPECT_EQ(s.site.requests, QStringList({"127.0.0.1 /terms?lang=en"}));
}

TEST(LegalFetch, AHostileSiteLeavesThePageEmpty)
{
    LoopbackSite s;
    s.site.hostile = true;
    QList<QUrl> opened;
    auto model = s.model(&opened);
    model->choose("privacy"); // over 1 MiB
    ASSERT_TRUE(waitFor([&] { return s.site.requests.size() == 1 && !model->loading(); }, 10000));
    EXPECT_TRUE(model->document().isEmpty());
    model->choose("terms"); // sent on to another host
    ASSERT_TRUE(waitFor([&] { return s.site.requests.size() == 2 && !model->loading(); }, 10000));
    EXPECT_TRUE(model->document().isEmpty());
    EXPECT_TRUE(model->address().isEmpty());
    EXPECT_EQ(s.site.requests, QStringList({"127.0.0.1 /privacy", "127.0.0.1 /terms"}));
    EXPECT_EQ(s.requestsFor("localhost"), 0);
    EXPECT_TRUE(opened.isEmpty());
}
