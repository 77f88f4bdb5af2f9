// Renders every style in every mood at two clock times and keeps contact
// sheets of the pictures under the build folder.
#include "mascot/Mascot.h"
#include "mascot/MascotClock.h"
#include "mascot/PetPainter.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

constexpr double figureSize = 120;

QString sheetDir()
{
    const QString dir = QStringLiteral(MASCOT_SHEET_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Lays pictures out in rows on the page colour.
class ContactSheet
{
public:
    ContactSheet(int columns, int rows, QSize cell)
        : m_cell(cell), m_image(columns * cell.width(), rows * cell.height(), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(QColor(22, 24, 38));
    }
    void put(int column, int row, const QImage &picture, const QString &label)
    {
        QPainter p(&m_image);
        const QPoint at(column * m_cell.width(), row * m_cell.height());
        const QSizeF shown = QSizeF(picture.size()) / picture.devicePixelRatio();
        p.save();
        p.setClipRect(QRect(at, m_cell));
        p.drawImage(QRectF(at.x() + (m_cell.width() - shown.width()) / 2,
                           at.y() + (m_cell.height() - 16 - shown.height()) / 2, shown.width(), shown.height()),
                    picture);
        p.restore();
        p.setPen(QColor(147, 151, 171));
        QFont f = p.font();
        f.setPixelSize(11);
        p.setFont(f);
        p.drawText(QRect(at.x(), at.y() + m_cell.height() - 18, m_cell.width(), 16), Qt::AlignCenter, label);
    }
    void save(const QString &name) const { EXPECT_TRUE(m_image.save(sheetDir() + QLatin1Char('/') + name)); }

private:
    QSize m_cell;
    QImage m_image;
};

class MascotRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotClock::shared()->setCovers(0);
    }
    void TearDown() override { SettingsSuite::resetShared(); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
};

} // namespace

TEST_F(MascotRender, EveryStyleInEveryMoodMovesBetweenTwoTimes)
{
    const auto styles = allCases<MascotStyle>();
    const auto moods = allCases<MascotMood>();
    ContactSheet first(int(moods.size()), int(styles.size()), QSize(200, 170));
    ContactSheet second(int(moods.size()), int(styles.size()), QSize(200, 170));
    for (int r = 0; r < int(styles.size()); ++r) {
        for (int c = 0; c < int(moods.size()); ++c) {
            const QString label = rawName(styles[size_t(r)]) + QLatin1Char(' ') + rawName(moods[size_t(c)]);
            Mascot mascot;
            mascot.setSize(figureSize);
            mascot.setStyle(rawName(styles[size_t(r)]));
            mascot.setMood(moods[size_t(c)]);
            clock->advance(300);
            const QImage a = mascot.snapshot();
            clock->advance(2000);
            const QImage b = mascot.snapshot();
            EXPECT_NE(a, b) << label.toStdString() << " stands still";
            first.put(c, r, a, label);
            second.put(c, r, b, label);
        }
    }
    first.save(QStringLiteral("styles-moods-a.png"));
    second.save(QStringLiteral("styles-moods-b.png"));
}

// At one instant every mood looks unlike idle in every style, save the
// business figure's sleepy mood: its bars run the resting arch of idle.
TEST_F(MascotRender, AtOneInstantEveryMoodLooksUnlikeIdle)
{
    for (auto style : allCases<MascotStyle>()) {
        for (auto mood : allCases<MascotMood>()) {
            const std::string label = (rawName(style) + QLatin1Char(' ') + rawName(mood)).toStdString();
            Mascot idle;
            Mascot moody;
            Mascot twin;
            for (Mascot *m : {&idle, &moody, &twin}) {
                m->setSize(figureSize);
                m->setStyle(rawName(style));
            }
            idle.setMood(MascotMood::Idle);
            moody.setMood(mood);
            twin.setMood(mood);
            clock->advance(1700);
            const QImage shown = moody.snapshot();
            ASSERT_EQ(shown, twin.snapshot()) << label << ": one mood at one instant draws one picture";
            const bool likeIdle = mood == MascotMood::Idle || (style == MascotStyle::None && mood == MascotMood::Sleepy);
            if (likeIdle)
                EXPECT_EQ(shown, idle.snapshot()) << label;
            else
                EXPECT_NE(shown, idle.snapshot()) << label << " looks like idle";
        }
    }
}

TEST_F(MascotRender, AStillPetHoldsItsPictureOnceTheMoodSettles)
{
    for (auto style : allCases<MascotStyle>()) {
        if (style == MascotStyle::None)
            continue;
        for (auto mood : allCases<MascotMood>()) {
            Mascot mascot;
            mascot.setSize(figureSize);
            mascot.setStyle(rawName(style));
            mascot.setMood(mood);
            mascot.setStill(true);
            clock->advance(3000);
            const QImage a = mascot.snapshot();
            clock->advance(2700);
            EXPECT_EQ(a, mascot.snapshot()) << rawName(style).toStdString() << " " << rawName(mood).toStdString();
        }
    }
}

TEST_F(MascotRender, TheBusinessFigureMovesEvenWhenStill)
{
    Mascot mascot;
    mascot.setSize(figureSize);
    mascot.setStyle("none");
    mascot.setStill(true);
    const QImage a = mascot.snapshot();
    clock->advance(700);
    EXPECT_NE(a, mascot.snapshot());
    EXPECT_EQ(mascot.implicitHeight(), 0.62 * figureSize);
}

TEST_F(MascotRender, APausedClockFreezesTheFrameAndResumingMovesOn)
{
    Mascot mascot;
    mascot.setSize(figureSize);
    mascot.setStyle("orbit");
    mascot.setMood("thinking");
    clock->advance(500);
    const QImage before = mascot.snapshot();
    MascotClock::shared()->setCovers(1);
    clock->advance(1300);
    EXPECT_EQ(before, mascot.snapshot());
    MascotClock::shared()->setInactive(true); // more reasons keep the first instant
    clock->advance(900);
    EXPECT_EQ(before, mascot.snapshot());
    MascotClock::shared()->setInactive(false);
    MascotClock::shared()->setCovers(0);
    EXPECT_NE(before, mascot.snapshot());
}

TEST_F(MascotRender, BelowSeventyPointsThereIsNoGlow)
{
    // With a still figure only the glow image differs between the two looks of one colour level.
    auto render = [](double size, double level) {
        PetFrame f;
        f.size = size;
        f.config.glowLevel = level;
        QImage img(QSize(int(size), int(size * 0.8)), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paintPet(p, f);
        return img;
    };
    EXPECT_EQ(render(69, 0.3), render(69, 1.0));
    EXPECT_NE(render(70, 0.3), render(70, 1.0));
}

TEST_F(MascotRender, ContactSheetOfFormsEyesEmotionsAndAccessories)
{
    const auto forms = allCases<PetConfig::Form>();
    const auto accessories = allCases<PetConfig::Accessory>();
    ContactSheet sheet(int(forms.size()), int(accessories.size()) + 2, QSize(170, 150));
    auto render = [](const PetFrame &f) {
        const double m = 0.4 * f.size;
        QImage img(QSize(int((f.size + 2 * m) * 2), int((f.size * 0.8 + 2 * m) * 2)), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(m, m);
        paintPet(p, f);
        return img;
    };
    const auto eyes = allCases<PetConfig::Eyes>();
    const auto emotions = allCases<PetConfig::Emotion>();
    for (int c = 0; c < int(forms.size()); ++c) {
        for (int r = 0; r < int(accessories.size()); ++r) {
            PetFrame f;
            f.size = figureSize;
            f.t = 41.3 + r * 0.7;
            f.config.form = forms[size_t(c)];
            f.config.accessory = accessories[size_t(r)];
            f.config.glowHex = legacyGlowPalette[size_t((c + r) % 7)];
            f.config.eyes = eyes[size_t((c + r) % eyes.size())];
            sheet.put(c, r, render(f), rawName(f.config.form) + QLatin1Char(' ') + rawName(f.config.accessory));
        }
    }
    for (int i = 0; i < int(emotions.size()) && i < 2 * int(forms.size()); ++i) {
        PetFrame f;
        f.size = figureSize;
        f.t = 1.0;
        f.still = true;
        f.config.form = PetConfig::Form::Round;
        f.config.eyes = PetConfig::Eyes::Light;
        f.config.emotion = emotions[size_t(i)];
        const int row = int(accessories.size()) + i / int(forms.size());
        sheet.put(i % int(forms.size()), row, render(f), rawName(f.config.emotion));
    }
    sheet.save(QStringLiteral("forms-accessories-emotions.png"));
}

TEST_F(MascotRender, ContactSheetOfLargeFigures)
{
    struct Shot {
        const char *style, *mood;
    } shots[] = {{"capsule", "idle"}, {"visor", "idle"}, {"chip", "thinking"},
                 {"orbit", "listening"}, {"custom", "love"}, {"none", "listening"}};
    ContactSheet sheet(3, 2, QSize(340, 290));
    for (int i = 0; i < 6; ++i) {
        Mascot mascot;
        mascot.setSize(230);
        mascot.setStyle(QString::fromUtf8(shots[i].style));
        mascot.setMood(QString::fromUtf8(shots[i].mood));
        clock->advance(1300);
        sheet.put(i % 3, i / 3, mascot.snapshot(), QString::fromUtf8(shots[i].style) + QLatin1Char(' ') + QString::fromUtf8(shots[i].mood));
    }
    sheet.save(QStringLiteral("large.png"));
}
