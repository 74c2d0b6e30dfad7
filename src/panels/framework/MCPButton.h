#pragma once

#include <array>
#include <functional>
#include <string>

#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class CMCPButtonWindow;

// An owner-drawn push button that paints one of nine bitmaps: three sets (drawing modes 2, 1
// and 0) of three pictures (normal, pressed, focused), with its caption centred over it.
//
// The object is plain data until Create gives it its window (a child of the working view), so
// the editor that owns it may be built on any thread; the caption and the mode may be set
// before. The window, once created, lives until the object goes or its parent is destroyed.
// Clicks, right clicks and double clicks reach the handlers with the button's id.
class CMCPButton {
public:
    CMCPButton() = default;
    ~CMCPButton();
    CMCPButton(const CMCPButton&) = delete;
    CMCPButton& operator=(const CMCPButton&) = delete;

    // 0 when the button already has a window or no parent is given; otherwise creates it with
    // an empty caption at (1, 1), 1 x 1 pixel, visible: 1.
    int Create(QWidget* parent, int id);
    bool HasWindow() const { return window_ != nullptr; }
    QPushButton* Window() const;
    int GetId() const { return id_; }

    // Bitmap resource ids: mode 2 normal, pressed, focused; mode 1 the same; mode 0 the same.
    void LoadBitmaps(const std::array<int, 9>& ids);
    const std::array<int, 9>& GetBitmapIds() const { return bitmapIds_; }
    // The size of the mode-0 normal bitmap; 0 x 0 when none is loaded.
    QSize GetBitmapSize() const;

    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return caption_; }
    // Repaints only when the button has a window and the mode changed.
    void SetMode(int mode);
    int GetMode() const { return mode_; }

    // Paints the item: the bitmap of the mode (pressed when selected, else focused when it
    // has the focus, else normal) unscaled from its top-left corner, then the caption in black,
    // centred with word breaks, inside the rectangle less 5 pixels on every side.
    void DrawItem(QPainter& dc, const QRect& rect, bool selected, bool focused) const;

    std::function<void(int id)> OnClicked;
    std::function<void(int id)> OnRightClick;
    std::function<void(int id)> OnDoubleClick;

private:
    friend class CMCPButtonWindow;

    std::string caption_;
    std::array<int, 9> bitmapIds_{};
    std::array<QPixmap, 9> bitmaps_;
    int mode_ = 2;
    int id_ = 0;
    QPointer<CMCPButtonWindow> window_;
};

// The window of a CMCPButton.
class CMCPButtonWindow : public QPushButton {
public:
    CMCPButtonWindow(CMCPButton& owner, QWidget* parent);
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CMCPButton* owner_;
};
