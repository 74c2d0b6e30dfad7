#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include "controller/HostedEditor.h"

// The client rectangle of the view a panel's face is drawn into; the painter's device without
// one (a face drawn into an image).
inline QRect FaceClientRect(QPainter& dc, CEditorHost& view)
{
    if (QWidget* window = view.HostWidget())
        return window->rect();
    const QPaintDevice* device = dc.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}
