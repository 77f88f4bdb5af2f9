#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// The number of glyphs the icon font shapes a ligature name into.
int glyphCount(const QString &ligature)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(24);
    QTextLayout layout(ligature, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int n = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        n += int(run.glyphIndexes().size());
    return n;
}

} // namespace

TEST(Symbols, EveryKnownNameIsOneGlyphOfTheIconFont)
{
    registerAppFonts();
    for (const QString &name : knownSymbols())
        EXPECT_EQ(glyphCount(symbolGlyph(name)), 1) << name.toStdString() << " → " << symbolGlyph(name).toStdString();
    EXPECT_EQ(glyphCount(symbolFallbackGlyph()), 1);
}

TEST(Symbols, UnknownNamesGetTheFallback)
{
    EXPECT_EQ(symbolGlyph("no.such.symbol"), symbolFallbackGlyph());
    EXPECT_EQ(symbolGlyph("xmark"), QString("close"));
}
