#pragma once

#include <functional>

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace velk::test {

// A window that paints what the test asks, as the working view paints its current editor.
class PanelWindow : public QWidget {
public:
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (paint)
            paint(painter);
    }
};

}  // namespace velk::test
