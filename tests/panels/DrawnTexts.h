/*
 * Lets a test check which texts were painted, and where, without comparing pixels. A QPainter
 * opened on the device gets the nested engine, which records text items and ignores other drawing;
 * In() then filters the record by area. The image is there for its metrics and is not painted on.
 */
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace velk::test {

// A paint device that keeps the texts drawn on it, each with the point it was drawn at (device
// coordinates), and draws nothing else. Texts are measured as on an image of its size.
class DrawnTexts : public QPaintDevice {
public:
    struct Text {
        QPoint at;
        std::string text;
    };

    explicit DrawnTexts(QSize size) : metrics_(size, QImage::Format_RGB32) {}
    ~DrawnTexts() override = default;
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // The texts drawn inside the area, in their order.
    std::vector<std::string> In(const QRect& area) const
    {
        // Tests the point at which a text starts on its baseline, not its bounding box. A text
        // that begins left of the area and runs into it is not found.
        std::vector<std::string> found;
        for (const Text& text : engine_.texts)
            if (area.contains(text.at))
                found.push_back(text.text);
        return found;
    }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Answers from the image, so that fonts get the resolution they would have there. Physical
    // resolution is reported as the logical one.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return metrics_.width();
        case PdmHeight: return metrics_.height();
        case PdmWidthMM: return metrics_.widthMM();
        case PdmHeightMM: return metrics_.heightMM();
        case PdmNumColors: return metrics_.colorCount();
        case PdmDepth: return metrics_.depth();
        case PdmDpiX:
        case PdmPhysicalDpiX: return metrics_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return metrics_.logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        // Qt expects this ratio multiplied by its fixed scale, so the plain scale stands for a
        // ratio of 1.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        std::vector<Text> texts;

        // Must return true, or QPainter would not start. The record is not cleared here, so texts
        // from several painters on one device add up.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawTextItem(const QPointF& point, const QTextItem& item) override
        {
            // The point arrives in the painter's coordinates. After translate(100, 0), a text
            // drawn at (5, 10) is stored at (105, 10).
            texts.push_back({painter()->combinedTransform().map(point).toPoint(), item.text().toStdString()});
        }
        Type type() const override { return QPaintEngine::User; }
    };

    QImage metrics_;
    // Mutable because paintEngine() is const in Qt but has to hand out a pointer the painter can
    // write through.
    mutable Engine engine_;
};

}  // namespace velk::test
