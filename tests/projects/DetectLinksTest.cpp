#include "projects/DetectLinks.h"

#include "support/RandomInput.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(DetectLinks, WhatCountsAsALink)
{
    const struct {
        QString text;
        QStringList links;
    } cases[] = {
        {"", {}},
        {"просто текст без ссылок", {}},
        {"см. https://example.org/a и https://example.org/a", {"https://example.org/a"}},
        {"https://example.org/ и https://example.org", {"https://example.org/", "https://example.org"}},
        {"https://Example.org и https://example.org", {"https://Example.org", "https://example.org"}},
        {"б http://b.ru, потом а https://a.ru.", {"http://b.ru", "https://a.ru"}},
        {"(см. https://ru.wikipedia.org/wiki/Кот_(значения))", {"https://ru.wikipedia.org/wiki/Кот_(значения)"}},
        {"https://example.org/a) и https://example.org/b!", {"https://example.org/a", "https://example.org/b"}},
        {"пишите: mailto:boss@example.org; или anna@example.ru.", {"mailto:boss@example.org", "mailto:anna@example.ru"}},
        {"www.example.org/x?", {"http://www.example.org/x"}},
        {"file:///etc/passwd", {}},
        {"javascript://%0Aalert(1)", {}},
        {"ftp://example.org smb://host/share", {}},
        {"xhttps://example.org", {}},
        {"https:// пусто и http:///путь", {}},
        {"mailto: и mailto:@", {}},
        {"«https://example.org/каталог»", {"https://example.org/каталог"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectLinks(c.text), c.links) << c.text.toStdString();
}

// Hostile and random texts: every link found is one a chip may open.
TEST(DetectLinks, RandomTextsGiveOnlyOpenableLinks)
{
    test::Mutator mutator(1217);
    test::ReachCount reach;
    const QStringList seeds = {"см. https://example.org/a?b=1#c", "mailto:a@b.ru", "www.example.org", "(http://x.ru/(a))"};
    for (int round = 0; round < 500; ++round) {
        QString text = seeds[round % seeds.size()];
        const int at = mutator.below(int(text.size()) + 1);
        text.insert(at, round % 3 ? mutator.randomString(8) : mutator.hostileString());
        const QStringList links = detectLinks(text);
        reach.count(!links.isEmpty());
        for (const QString &link : links) {
            const QUrl url(link);
            const QString scheme = url.scheme().toLower();
            EXPECT_TRUE(scheme == "http" || scheme == "https" || scheme == "mailto") << link.toStdString();
            if (scheme != "mailto") {
                EXPECT_FALSE(url.host().isEmpty()) << link.toStdString();
            }
            EXPECT_EQ(links.count(link), 1);
        }
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}
