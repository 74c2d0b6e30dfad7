// Mouse and keys delivered the way the window system delivers them: to the top-level window's
// QWindow, at window positions, so that Qt routes every event through mouse grabs, viewports,
// dock widgets and popups exactly as it routes a person's. Positions are named by a widget and
// a point of it, but nothing is ever sent to that widget itself.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace velk::test {

class WindowInput {
public:
    // The top-level widget must have been shown (it has its QWindow then).
    explicit WindowInput(QWidget& topLevel) : topLevel_(topLevel) {}

    QWindow* Window() const { return topLevel_.windowHandle(); }
    // The window position of a point of a widget inside the top-level window.
    QPoint At(const QWidget& widget, QPoint local) const { return widget.mapTo(&topLevel_, local); }
    QPoint CentreOf(const QWidget& widget) const { return At(widget, widget.rect().center()); }

    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Window(), button, {}, at, kStep);
        Settle();
    }
    void Move(QPoint at)
    {
        QTest::mouseMove(Window(), at, kStep);
        Settle();
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Window(), button, {}, at, kStep);
        Settle();
    }
    // Qt's test input spaces two presses in time so that they never make a double click.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(at, button);
        Release(at, button);
    }
    void DoubleClick(QPoint at)
    {
        QTest::mouseDClick(Window(), Qt::LeftButton, {}, at, kStep);
        Settle();
    }
    // Pressed at from, moved in steps (past the drag distance at once) and released at to.
    void Drag(QPoint from, QPoint to)
    {
        PressAndMove(from, to);
        Release(to);
    }
    // A drag still held over to: the caller releases it or ends it otherwise.
    void PressAndMove(QPoint from, QPoint to)
    {
        Press(from);
        constexpr int kSteps = 6;
        for (int step = 1; step <= kSteps; ++step)
            Move(from + (to - from) * step / kSteps);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window(), key, modifiers);
        // Qt's test input releases a modifier key with that modifier still set, which the
        // application then keeps as held: the keyboard is left as a person's hands leave it.
        if (modifiers != Qt::NoModifier)
            QTest::sendKeyEvent(QTest::Release, Window(), Qt::Key_Control, QString(), Qt::NoModifier);
        Settle();
    }
    // One notch of a wheel turned sideways (towards the right for a negative notch) at a point.
    void WheelAcross(QPoint at, int notches)
    {
        QWheelEvent wheel(QPointF(at), QPointF(topLevel_.mapToGlobal(at)), QPoint(), QPoint(120 * notches, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window(), &wheel);
        Settle();
    }
    // One notch of a wheel turned towards the person (down for a negative notch) at a point.
    void WheelDown(QPoint at, int notches)
    {
        QWheelEvent wheel(QPointF(at), QPointF(topLevel_.mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window(), &wheel);
        Settle();
    }

private:
    // Milliseconds between two events of one gesture.
    static constexpr int kStep = 20;

    static void Settle() { QCoreApplication::processEvents(); }

    QWidget& topLevel_;
};

}  // namespace velk::test
