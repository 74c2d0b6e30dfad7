#pragma once

#include <QPixmap>
#include <QRect>

#include "app/views/SystemDiagram.h"

class QPainter;

// The picture of a bitmap number from the program's resources (":/diagram/<id>.png"); a null
// pixmap when the program has none of that number.
QPixmap DiagramPicture(int id);

// Draws one layout of the system diagram in diagram coordinates (the painter is already moved
// by the scroll position): the computer, each device's frames and picture, its label, then
// the lines. Labels are cut at the end until they fit their rectangle; with small icons they
// are set in Arial 8 point.
void PaintSystemDiagram(QPainter& painter, const DiagramLayout& layout, bool smallIcons);
// The same for the part of the diagram inside exposed (diagram coordinates): whatever touches
// it is drawn, in the same order, so the pixels there are those of the whole drawing, and the
// rest is left out. A window of a large installation shows a small part of the diagram.
void PaintSystemDiagram(QPainter& painter, const DiagramLayout& layout, bool smallIcons, const QRect& exposed);
