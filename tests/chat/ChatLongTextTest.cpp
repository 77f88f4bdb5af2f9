#include "chat/ChatLongText.h"

#include "support/RandomInput.h"

#include <gtest/gtest.h>

using namespace dunmar;
namespace lt = dunmar::longtext;

namespace {

QString lines(int n, const QString &each = QStringLiteral("строка"))
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << each;
    return out.join(u'\n');
}

const QChar ellipsis(0x2026);

} // namespace

TEST(ChatLongText, BoundsOfTheBubble)
{
    const struct {
        QString text;
        bool isLong;
        QString beginning;
    } cases[] = {
        {QString(), false, QString()},
        {QString(800, u'а'), false, QString(800, u'а')},
        {QString(801, u'а'), true, QString(800, u'а') + ellipsis},
        {lines(15), false, lines(15)},
        {lines(16), true, lines(15) + ellipsis},
        {lines(15) + u'\n', true, lines(15) + ellipsis},
        // Words: cut after the last space within the last fifth of the bound.
        {QString(798, u'а') + QStringLiteral(" бвгд"), true, QString(798, u'а') + ellipsis},
        {QString(500, u'а') + u' ' + QString(600, u'б'), true, QString(500, u'а') + u' ' + QString(299, u'б') + ellipsis},
        {QString(650, u'а') + u' ' + QString(600, u'б'), true, QString(650, u'а') + ellipsis},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lt::isLong(c.text), c.isLong) << c.text.size();
        EXPECT_EQ(lt::beginning(c.text), c.beginning) << c.text.size();
    }
}

TEST(ChatLongText, ManyLongLinesStopAtTheCharacterBound)
{
    // 40 lines of 100: the 15 lines are 1514 characters, past 800; the cut
    // falls after the last line break before it (the 7th line's end).
    const QString text = lines(40, QString(100, u'в'));
    const QString shown = lt::beginning(text);
    EXPECT_EQ(shown, lines(7, QString(100, u'в')) + ellipsis);
}

TEST(ChatLongText, NoCutInsideASurrogatePair)
{
    const QString smile = QString::fromUtf16(u"😀");
    const QString text = QString(799, u'а') + smile + QString(10, u'б');
    EXPECT_EQ(lt::beginning(text), QString(799, u'а') + ellipsis);
    const QString pieceText = QString(1999, u'а') + smile + QString(10, u'б');
    const QStringList pieces = lt::pieces(pieceText);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0], QString(1999, u'а'));
    EXPECT_EQ(pieces[1], smile + QString(10, u'б'));
}

TEST(ChatLongText, TheReaderLosesNothing)
{
    const QString letters(150000, u'ж');
    const QStringList pieces = lt::pieces(letters);
    EXPECT_EQ(pieces.size(), 75);
    EXPECT_EQ(pieces.join(QString()), letters);
    EXPECT_EQ(lt::pieces(QString()), QStringList{QString()});
    EXPECT_EQ(lt::pieces(QStringLiteral("коротко")), QStringList{QStringLiteral("коротко")});
    // A line break in the piece's later half is where it ends.
    const QString broken = QString(1500, u'а') + u'\n' + QString(1000, u'б');
    EXPECT_EQ(lt::pieces(broken), (QStringList{QString(1500, u'а') + u'\n', QString(1000, u'б')}));
}

// Texts from peers, long and odd: a bubble's beginning stays within its
// bounds and begins the text; the reader's pieces stay within theirs and
// give the text back whole.
TEST(ChatLongTextRandom, BeginningsAndPiecesKeepTheirBounds)
{
    test::Mutator mutator(7107);
    test::ReachCount reach;
    const QStringList alphabet = {"а", "б", "в", " ", "g", "h", " ", "\n", "\n", QString::fromUtf16(u"😀"), QString(QChar(0x202E))};
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int size = mutator.chance(30) ? mutator.below(200) : 1000 + mutator.below(9000);
        for (int i = 0; i < size; ++i)
            text += mutator.chance(2) ? mutator.hostileString().left(50) : alphabet.at(mutator.below(int(alphabet.size())));
        const QString shown = lt::beginning(text);
        if (!lt::isLong(text)) {
            ASSERT_EQ(shown, text);
        } else {
            reach.count(true);
            ASSERT_TRUE(shown.endsWith(ellipsis));
            const QString head = shown.chopped(1);
            ASSERT_TRUE(text.startsWith(head));
            ASSERT_LE(head.size(), lt::bubbleCharacters);
            ASSERT_LT(head.count(u'\n'), lt::bubbleLines);
            ASSERT_FALSE(!head.isEmpty() && head.back().isHighSurrogate() && text.at(head.size()).isLowSurrogate());
        }
        const QStringList pieces = lt::pieces(text);
        ASSERT_EQ(pieces.join(QString()), text);
        qsizetype at = 0;
        for (const QString &p : pieces) {
            ASSERT_LE(p.size(), lt::pieceCharacters);
            at += p.size();
            ASSERT_FALSE(at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate());
        }
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}
