#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QAbstractScrollArea>

class CVelkApp;
class DevMgrCBMsg;
class DlgProgDevStatus;
class QPainter;

// The scrolling window inside the main tab strip in which the system diagram, the
// program-status page and every device editor are shown.
//
// What it does here: it owns the program-status dialog and shows it for "viewprogdev", fills
// its background, repaints on request, passes the frame's timer ticks on and carries the
// transfer manager's reports to the program-status dialog. The system diagram and the editors
// draw through the content painter and take ticks through the tick hook, which the diagram's
// and the editors' own code install.
class CWorkingView : public QAbstractScrollArea {
public:
    // The control id of the view inside the tab strip.
    static constexpr int kControlId = 2310710;

    CWorkingView(CVelkApp& app, QWidget* parent = nullptr);
    ~CWorkingView() override;

    // Repaints the whole tab strip, except for the two editors that repaint themselves
    // ("MKP-XY", "VDP-16160"). The text is not used.
    void RefreshView(const std::string& text = {});
    // A tick of the main frame's timer.
    void OnTimer(int timerId);
    // Any thread: hands a transfer-manager report to the program-status dialog, which takes
    // it on the user-interface thread. No window is touched here.
    void OnDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);
    // A new or opened document: empties the program-status page.
    void ClearProgramStatus();
    // Back to the top-left corner (every tab change starts there).
    void ScrollToOrigin();

    // Draws what the current view shows (the system diagram, an editor's panel).
    void SetContentPainter(std::function<void(QPainter&)> painter) { contentPainter_ = std::move(painter); }
    // Runs on every timer tick while the view name is "MKPUMD" (the display panel blinks by it).
    void SetBlinkStep(std::function<void()> step) { blinkStep_ = std::move(step); }
    // Takes the mouse in the view (points in client coordinates), except in "viewprogdev".
    enum class MouseAction { LeftDown, LeftUp, RightDown, LeftDoubleClick, Move };
    void SetMouseHook(std::function<void(MouseAction, QPoint)> hook) { mouseHook_ = std::move(hook); }
    // The size of what the view shows, for its scroll bars; a size within the client area
    // scrolls nothing.
    void SetScrollSizes(QSize total);
    QPoint ScrollPosition() const;

    DlgProgDevStatus* ProgramStatus() const { return programStatus_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnDraw(QPainter& painter);
    void PlaceProgramStatus();
    void ForwardMouse(MouseAction action, QMouseEvent* event);

    CVelkApp& app_;
    DlgProgDevStatus* programStatus_ = nullptr;
    std::function<void(QPainter&)> contentPainter_;
    std::function<void()> blinkStep_;
    std::function<void(MouseAction, QPoint)> mouseHook_;
};
