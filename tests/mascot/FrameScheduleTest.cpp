#include "mascot/FrameSchedule.h"
#include "mascot/PetPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "support/RandomInput.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace dunmar;
using motion::nextPetFrame;

namespace {

using Form = PetConfig::Form;
using Eyes = PetConfig::Eyes;
using Emotion = PetConfig::Emotion;
using Accessory = PetConfig::Accessory;

constexpr double never = std::numeric_limits<double>::infinity();
constexpr double full = 1.0 / 30;

// A small figure (no glow) in one mood at t, e seconds after its mood changed.
PetFrame frame(MascotMood mood, double t, double e = 5, double size = 50)
{
    PetFrame f;
    f.mood = mood;
    f.t = t;
    f.e = e;
    f.size = size;
    f.config.emotion = Emotion::Focused; // looks straight ahead
    return f;
}

PetFrame with(PetFrame f, Form form, Eyes eyes, Emotion emotion, Accessory accessory)
{
    f.config.form = form;
    f.config.eyes = eyes;
    f.config.emotion = emotion;
    f.config.accessory = accessory;
    return f;
}

QImage picture(const PetFrame &f)
{
    const double margin = 0.4 * f.size;
    QImage img(int(f.size + 2 * margin), int(0.8 * f.size + 2 * margin), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(margin, margin);
    paintPet(p, f);
    return img;
}

// The largest difference of one colour channel between two pictures.
int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = std::max({most, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                             std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
    }
    return most;
}

} // namespace

TEST(FrameSchedule, StepsAreDrawnJustPastTheirInstants)
{
    struct Case {
        const char *what;
        PetFrame f;
        double delay;
    };
    const Case cases[] = {
        // The blink: shut 0 … 0.12 s of each 4.7 s, every third period again 0.22 … 0.32 s.
        {"eyes open at 0.12 s", frame(MascotMood::Idle, 0.05), 0.072},
        {"the second blink of period 0 at 0.22 s", frame(MascotMood::Idle, 0.15), 0.072},
        {"and its end at 0.32 s", frame(MascotMood::Idle, 0.25), 0.072},
        {"the next period at 4.7 s", frame(MascotMood::Idle, 1.0), 3.702},
        {"period 1 blinks once", frame(MascotMood::Idle, 4.85), 4.552},
        {"period 3 blinks twice", frame(MascotMood::Idle, 14.25), 0.072},
        // A wandering gaze: the next glance at 2.4 s.
        {"the next glance", with(frame(MascotMood::Idle, 1.0), Form::Capsule, Eyes::Light, Emotion::Calm, Accessory::None), 1.402},
        // The chip's light steps every 0.4 s, the robot's eyes every 0.25 s.
        {"the chip's next pin", with(frame(MascotMood::Idle, 1.0), Form::Chip, Eyes::Dots, Emotion::Focused, Accessory::None), 0.202},
        {"the robot's eyes", with(frame(MascotMood::Idle, 1.1), Form::Capsule, Eyes::Square, Emotion::Robot, Accessory::None), 0.152},
        {"the chip's light in a settled mood", with(frame(MascotMood::Happy, 1.0), Form::Chip, Eyes::Dots, Emotion::Focused, Accessory::None), 0.202},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(nextPetFrame(c.f), c.delay, 1e-9) << c.what;
}

TEST(FrameSchedule, SlowMotionIsPacedByItsSpeed)
{
    // Idle glow opacity (0.26 + 0.12 (0.5 + 0.5 sin 1.6t)) × 1.2 at full glow level: its
    // speed is 0.1152 |cos 1.6t|; a frame each time it moves by 0.01.
    PetFrame fastest = frame(MascotMood::Idle, 2 * M_PI / 1.6, 5, 96);
    fastest.config.glowLevel = 1;
    EXPECT_NEAR(nextPetFrame(fastest), 0.01 / 0.1152, 1e-9);
    PetFrame turning = frame(MascotMood::Idle, M_PI / 3.2, 5, 96);
    turning.config.glowLevel = 1;
    EXPECT_DOUBLE_EQ(nextPetFrame(turning), motion::slowestRate);
    // Asleep the glow breathes at most 0.035 a second: never faster than the slowest pace.
    PetFrame asleep = frame(MascotMood::Sleepy, 0, 5, 96);
    asleep.config.glowLevel = 1;
    EXPECT_DOUBLE_EQ(nextPetFrame(asleep), motion::slowestRate);
    // Below 70 points there is no glow; the eyes of a sleeping pet stay shut.
    EXPECT_EQ(nextPetFrame(frame(MascotMood::Sleepy, 0)), never);
    // The halo bobs 1.5 sin 1.5t units, at most 2.25 a second: a frame per quarter unit.
    EXPECT_NEAR(nextPetFrame(with(frame(MascotMood::Happy, 0), Form::Capsule, Eyes::Light, Emotion::Focused, Accessory::Halo)),
                0.25 / 2.25, 1e-9);
}

TEST(FrameSchedule, FastMotionTakesTheFullRate)
{
    struct Case {
        const char *what;
        PetFrame f;
    };
    const Case cases[] = {
        {"listening", frame(MascotMood::Listening, 1)},
        {"thinking", frame(MascotMood::Thinking, 1)},
        {"love", frame(MascotMood::Love, 1)},
        {"proud", frame(MascotMood::Proud, 1, 30)},
        {"happy while it swells", frame(MascotMood::Happy, 1, 0.5)},
        {"wink while it tilts", frame(MascotMood::Wink, 1, 0.6)},
        {"surprised while its glow fades", frame(MascotMood::Surprised, 1, 0.6)},
        {"a glance under way", with(frame(MascotMood::Idle, 2.5), Form::Capsule, Eyes::Light, Emotion::Calm, Accessory::None)},
        {"the visor's light", with(frame(MascotMood::Idle, 1), Form::Triangle, Eyes::Visor, Emotion::Calm, Accessory::None)},
        {"starry eyes", with(frame(MascotMood::Idle, 1), Form::Capsule, Eyes::Light, Emotion::Starry, Accessory::None)},
        {"the antenna", with(frame(MascotMood::Happy, 1), Form::Capsule, Eyes::Light, Emotion::Focused, Accessory::Antenna)},
        {"the orbit", with(frame(MascotMood::Happy, 1), Form::Round, Eyes::Dots, Emotion::Focused, Accessory::Orbit)},
        {"the lights", with(frame(MascotMood::Happy, 1), Form::Chip, Eyes::Dots, Emotion::Focused, Accessory::Leds)},
        {"a blink a moment away", frame(MascotMood::Idle, 0.11)},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(nextPetFrame(c.f), full) << c.what;
}

TEST(FrameSchedule, AFigureAtRestDrawsNoMore)
{
    PetFrame still = frame(MascotMood::Listening, 1);
    still.still = true;
    EXPECT_EQ(nextPetFrame(still), never);
    PetFrame decor = with(frame(MascotMood::Idle, 1), Form::Chip, Eyes::Dots, Emotion::Calm, Accessory::Orbit);
    decor.decorOnly = true;
    EXPECT_EQ(nextPetFrame(decor), never);
    EXPECT_EQ(nextPetFrame(frame(MascotMood::Happy, 1, 1.5)), never);
    EXPECT_EQ(nextPetFrame(frame(MascotMood::Wink, 1, 0.7)), never);
    EXPECT_EQ(nextPetFrame(frame(MascotMood::Surprised, 1, 0.7)), never);
}

// Between a frame and the next one due, the pet looks the same: exactly so
// without a glow, within the glow's step (0.01 of opacity, under 4 of 255) with it.
TEST(FrameSchedule, NoFrameLeftOutWouldHaveShownAChange)
{
    test::Mutator random(20261219);
    test::ReachCount checked;
    constexpr MascotMood moods[] = {MascotMood::Idle, MascotMood::Sleepy, MascotMood::Happy, MascotMood::Wink,
                                    MascotMood::Surprised};
    for (int i = 0; i < 160; ++i) {
        PetFrame f;
        f.config.form = Form(random.below(13));
        f.config.eyes = Eyes(random.below(6));
        f.config.emotion = Emotion(random.below(15));
        f.config.accessory = random.chance(70) ? Accessory::None : Accessory(random.below(5)); // not the halo
        f.config.glowLevel = random.below(101) / 100.0;
        f.mood = moods[random.below(5)];
        f.size = random.chance(50) ? 50 : 96;
        f.t = random.below(100000) / 1000.0;
        f.e = random.below(5000) / 1000.0;
        const double delay = nextPetFrame(f);
        // Only frames that leave some out say anything.
        const bool skips = delay > 1.5 * full;
        checked.count(skips);
        if (!skips)
            continue;
        // Looked at every 0.05 s (shorter than any step: a blink shuts the eyes for 0.1 s) up
        // to just before the next frame, or for 1.2 s.
        const double until = std::min(delay - 0.003, 1.2);
        const bool glows = f.size >= 70 && (f.mood == MascotMood::Idle || f.mood == MascotMood::Sleepy);
        std::vector<double> instants;
        for (double after = 0.05; after < until; after += 0.05)
            instants.push_back(after);
        instants.push_back(until);
        const QImage drawn = picture(f);
        for (double after : instants) {
            PetFrame later = f;
            later.t += after;
            later.e += after;
            const int difference = largestDifference(drawn, picture(later));
            EXPECT_LE(difference, glows ? 3 : 0)
                << "form " << int(f.config.form) << " eyes " << int(f.config.eyes) << " emotion " << int(f.config.emotion)
                << " accessory " << int(f.config.accessory) << " mood " << int(f.mood) << " size " << f.size << " t "
                << f.t << " e " << f.e << " next frame " << delay << " looked at " << after;
            if (difference > (glows ? 3 : 0))
                break;
        }
    }
    EXPECT_TRUE(checked.atLeast(40)) << checked.reached << " of " << checked.tried;
}
