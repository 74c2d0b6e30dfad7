#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

// The picture a paste shows on the target's place in the system diagram while it writes the
// target: light grey over the device's picture with a 67 x 48 picture centred in it, "Copying"
// over a copying symbol for Paste, "Copying Sources" for Paste Sources.
//
// A child window of the working view's viewport laid over the target's rectangle, so it is
// painted by the view's own paints (never drawn outside a paint): it shows at once when put
// up (PutOver paints it before returning) and, once taken down, the diagram under it is painted
// again. User-interface thread only.
class CPasteProgress : public QWidget {
public:
    enum class Picture { Copying = 319, CopyingSources = 325 };
    static constexpr int kPictureWidth = 67;
    static constexpr int kPictureHeight = 48;
    // The light grey the target's rectangle is filled with.
    static constexpr int kGrey = 200;

    explicit CPasteProgress(QWidget* viewport);

    // Over a rectangle of the viewport (client coordinates), painted before the call returns.
    void PutOver(const QRect& rect, Picture picture);
    // Hidden; the view paints what lay under it.
    void TakeDown();
    Picture Shown() const { return picture_; }

    // Our drawing of a picture, kPictureWidth x kPictureHeight.
    static QPixmap DrawPicture(Picture picture);
    // The picture centred in the rectangle, clipped to it less 6 pixels when it is larger.
    static void DrawCentred(QPainter& painter, const QRect& rect, const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_ = Picture::Copying;
    QPixmap pixmap_;
};
