// The pointer over the window, as a watched window's events report it.
#include "mascot/Pointer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>

namespace dunmar {
namespace {

TEST(PointerTest, MovesAndLeavingAreKeptWithTheirTime)
{
    ScopedVirtualClock clock;
    const QDateTime start = clock->now();
    QWindow window;
    Pointer pointer;
    pointer.watch(&window);
    EXPECT_EQ(pointer.location(), std::nullopt);
    EXPECT_EQ(pointer.lastMove(), start);

    clock->advance(1000);
    QEnterEvent enter(QPointF(10, 20), QPointF(10, 20), QPointF(110, 220));
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_EQ(pointer.location(), QPointF(10, 20));
    EXPECT_EQ(pointer.lastMove(), start.addMSecs(1000));

    clock->advance(500);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), QPointF(130, 240), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(pointer.location(), QPointF(30, 40));
    EXPECT_EQ(pointer.lastMove(), start.addMSecs(1500));
    EXPECT_DOUBLE_EQ(pointer.stillSeconds(), 0.0);

    clock->advance(2500);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_EQ(pointer.location(), std::nullopt);
    EXPECT_EQ(pointer.lastMove(), start.addMSecs(4000));
}

} // namespace
} // namespace dunmar
