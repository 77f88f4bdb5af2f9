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

TEST(Symbols, TheCallHistorySymbolsHaveTheirOwnGlyphs)
{
    // Each symbol the call history page draws, with the icon it stands for.
    const std::pair<const char *, const char *> names[] = {
        {"phone.arrow.down.left.fill", "phone_missed"},
        {"arrow.up.right", "call_made"},
        {"arrow.down.left", "call_received"},
        {"person.2.fill", "group"},
        {"doc.text", "description"},
        {"bell.slash", "notifications_off"},
        {"video.fill", "videocam"},
        {"phone.fill", "phone"},
        {"phone", "phone"},
        {"waveform", "graphic_eq"},
        {"checkmark", "check"},
        {"lock.fill", "lock"},
        {"person.3.fill", "groups"},
    };
    const QStringList known = knownSymbols();
    for (const auto &[name, glyph] : names) {
        EXPECT_TRUE(known.contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(symbolGlyph(QString::fromLatin1(name)), QString::fromLatin1(glyph)) << name;
    }
}
