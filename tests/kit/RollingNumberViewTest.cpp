// The rolling number: a changed value counts through the values between on
// its way to the new one; the first value and, with reduced motion, every
// value shows at once.
#include "kit/ViewEnvironment.h"

#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

struct RollWindow {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> roll;
    QString error;

    bool make(int value)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Kit\nRollingNumber { font.pixelSize: 20 }",
                          QUrl(QStringLiteral("qrc:/rolling-number-test.qml")));
        roll.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"value", value}})));
        if (!roll) {
            error = component.errorString();
            return false;
        }
        window.resize(200, 80);
        roll->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QString text() const { return roll->property("text").toString(); }
    QString spoken() const
    {
        return QQmlProperty(roll.get(), QStringLiteral("Accessible.name"), qmlContext(roll.get())).read().toString();
    }
    // Sets the value and reads the number until it shows `to`: every text read
    // on the way, in order, the last being `to`.
    QList<int> rollTo(int to)
    {
        QList<int> read;
        roll->setProperty("value", to);
        const bool ended = test::waitFor([&] {
            const int now = text().toInt();
            if (read.isEmpty() || read.last() != now)
                read << now;
            return now == to;
        });
        EXPECT_TRUE(ended) << "stopped at " << text().toStdString();
        return read;
    }
};

struct ReducedMotion {
    bool was = ViewEnvironment::shared()->reduceMotion();
    explicit ReducedMotion(bool on) { ViewEnvironment::shared()->setReduceMotion(on); }
    ~ReducedMotion() { ViewEnvironment::shared()->setReduceMotion(was); }
};

} // namespace

TEST(RollingNumberView, TheFirstValueShowsAtOnce)
{
    ReducedMotion motion(false);
    RollWindow w;
    ASSERT_TRUE(w.make(417)) << w.error.toStdString();
    EXPECT_EQ(w.text(), QStringLiteral("417"));
}

// Up and down: every number read lies between the old value and the new,
// in order, at least one strictly between, and the last is the new value.
TEST(RollingNumberView, AChangedValueCountsThroughToTheNewOne)
{
    ReducedMotion motion(false);
    struct Case {
        int from, to;
    };
    for (const Case c : {Case{0, 1000}, Case{1000, 0}, Case{3, 40}}) {
        RollWindow w;
        ASSERT_TRUE(w.make(c.from)) << w.error.toStdString();
        const QList<int> read = w.rollTo(c.to);
        ASSERT_FALSE(read.isEmpty());
        EXPECT_EQ(read.last(), c.to);
        const int low = std::min(c.from, c.to), high = std::max(c.from, c.to);
        int between = 0;
        for (qsizetype i = 0; i < read.size(); ++i) {
            EXPECT_GE(read[i], low) << c.from << "→" << c.to;
            EXPECT_LE(read[i], high) << c.from << "→" << c.to;
            if (read[i] != c.from && read[i] != c.to)
                ++between;
            if (i > 0) {
                EXPECT_EQ(read[i] > read[i - 1], c.to > c.from) << "turned back at " << read[i];
            }
        }
        EXPECT_GE(between, 1) << c.from << "→" << c.to;
        // Read aloud it is the new value throughout.
        EXPECT_EQ(w.spoken(), QString::number(c.to));
    }
}

TEST(RollingNumberView, WithReducedMotionANewValueShowsAtOnce)
{
    ReducedMotion motion(true);
    RollWindow w;
    ASSERT_TRUE(w.make(5)) << w.error.toStdString();
    w.roll->setProperty("value", 900);
    EXPECT_EQ(w.text(), QStringLiteral("900"));
}
