#pragma once

#include <QPixmap>

#include "app/views/SystemDiagram.h"

class QPainter;

// The picture of a bitmap number from the program's resources (":/diagram/<id>.png"); a null
// pixmap when the program has none of that number.
QPixmap DiagramPicture(int id);

// Draws one layout of the system diagram in diagram coordinates (the painter is already moved
// by the scroll position): the computer, each device's frames and picture, its label and its
// lines. Labels are cut at the end until they fit their rectangle; with small icons they are
// set in Arial 8 point.
void PaintSystemDiagram(QPainter& painter, const DiagramLayout& layout, bool smallIcons);
