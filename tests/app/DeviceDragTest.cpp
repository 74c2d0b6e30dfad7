// The device drag through the window system: a drag started over a source and ended wherever
// the mouse goes leaves no capture and no drag cursor behind, and its release reaches a drop
// target that is a scroll area.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include "WindowInput.h"
#include "app/DeviceDrag.h"

namespace velk::test {
namespace {

// A drop target like the working view: a scroll area whose viewport takes the mouse.
class DropArea : public QAbstractScrollArea {
public:
    explicit DropArea(CDeviceDragState& drag) : drag_(drag) {}
    // Stays (-1, -1) until a release arrives during a drag, so the tests read that value as
    // nothing dropped.
    QPoint droppedAt{-1, -1};

protected:
    // QAbstractScrollArea hands its viewport's mouse events to this handler, so the position is in
    // the viewport's coordinates.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The flag has to be read before EndDeviceDrag clears it; a release after the drag has
        // already ended records no point.
        if (drag_.DragInProgress)
            droppedAt = event->position().toPoint();
        EndDeviceDrag(drag_);
    }

private:
    CDeviceDragState& drag_;
};

// A drag source like a pane's tree: the drag starts once the mouse moved with the button down.
class DragSource : public QWidget {
public:
    // The capture is held as a reference to the fixture's pointer, so a test can change or null it
    // before each drag and BeginDeviceDrag gets the value of that moment.
    DragSource(CDeviceDragState& drag, QWidget*& capture) : drag_(drag), capture_(capture) {}

protected:
    void mousePressEvent(QMouseEvent*) override { started_ = false; }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // One press starts at most one drag, however many moves follow; the next press clears
        // started_ again.
        if ((event->buttons() & Qt::LeftButton) && !started_) {
            started_ = true;
            BeginDeviceDrag(drag_, DeviceDrag::Kind::Sources, capture_);
        }
    }

private:
    CDeviceDragState& drag_;
    QWidget*& capture_;
    bool started_ = false;
};

class DeviceDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        // The layout gives the three widgets to the window as their parent, and the window deletes
        // them.
        source = new DragSource(drag, capture);
        target = new DropArea(drag);
        editor = new QLineEdit;
        source->setMinimumSize(100, 100);
        layout->addWidget(source);
        layout->addWidget(target);
        layout->addWidget(editor);
        window.resize(600, 300);
        window.show();
        editor->setFocus();
        // Lets the pending show and layout events run before the tests compute mouse points from
        // the widgets' positions.
        QCoreApplication::processEvents();
        capture = target;
    }

    // The drag left nothing behind.
    void ExpectEnded() const
    {
        EXPECT_EQ(drag.DragInProgress, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // Declared before the window because members are destroyed in reverse order: the window's
    // children hold references to this state.
    CDeviceDragState drag;
    QWidget window;
    QWidget* capture = nullptr;
    DragSource* source = nullptr;
    DropArea* target = nullptr;
    QLineEdit* editor = nullptr;
    WindowInput input{window};
};

TEST_F(DeviceDragTest, TheReleaseOverAScrollAreaReachesItThroughItsViewport)
{
    const QPoint over = input.At(*target->viewport(), {30, 40});
    input.PressAndMove(input.CentreOf(*source), over);
    ASSERT_EQ(drag.DragInProgress, 1);
    // The capture names the scroll area, but the grab has to sit on its viewport.
    EXPECT_EQ(QWidget::mouseGrabber(), target->viewport());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "the drag cursor";
    input.Release(over);
    EXPECT_EQ(target->droppedAt, QPoint(30, 40)) << "in the viewport's coordinates";
    ExpectEnded();
    // The mouse reaches the rest of the window again.
    input.Click(input.CentreOf(*editor));
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(DeviceDragTest, EveryOtherEndLeavesNoCaptureAndNoCursor)
{
    struct Case {
        const char* what;
        bool captured;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Escape", true, [this] {
             // The button is still down after Escape, so its release follows over the target and
             // must drop nothing.
             input.Key(Qt::Key_Escape);
             input.Release(input.CentreOf(*target));
         }},
        {"a release where no window captures", false,
         [this] { input.Release(input.CentreOf(*target)); }},
        {"the capture taken by another window",
         true, [this] {
             // This grab displaces the drag's own. Ending the drag must not release it, so the
             // test does so itself before ExpectEnded looks for a null grabber.
             editor->grabMouse();
             input.Move(input.CentreOf(*editor));
             EXPECT_EQ(QWidget::mouseGrabber(), editor) << "the other window keeps its capture";
             editor->releaseMouse();
             input.Release(input.CentreOf(*editor));
         }},
        {"the drop target gone", true, [this] {
             // Has to stay the last case: the others need a live target. Nulling the pointer makes
             // the loop skip the droppedAt check.
             delete target;
             target = nullptr;
             input.Release(input.CentreOf(*editor));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture = c.captured ? target : nullptr;
        input.PressAndMove(input.CentreOf(*source), input.CentreOf(*editor));
        ASSERT_EQ(drag.DragInProgress, 1);
        c.end();
        ExpectEnded();
        if (target) {
            // droppedAt is not reset between cases, so a drop in one would also fail the later
            // ones that check it.
            EXPECT_EQ(target->droppedAt, QPoint(-1, -1)) << "nothing dropped";
        }
    }
}

TEST_F(DeviceDragTest, EscapeOutsideADragStillReachesTheFocusedWindow)
{
    struct EscapeWatch : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ++seen;
            // False lets the key go on to the editor; the filter only counts.
            return false;
        }
    } watch;
    editor->installEventFilter(&watch);
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(watch.seen, 1);

    input.PressAndMove(input.CentreOf(*source), input.CentreOf(*target));
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(watch.seen, 1) << "the drag's Escape ends the drag only";
    // Lets go of the button, so the next Escape comes with no drag and is counted: seen goes 1, 1,
    // 2.
    input.Release(input.CentreOf(*target));
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(watch.seen, 2);
}

}  // namespace
}  // namespace velk::test
