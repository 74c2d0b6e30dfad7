#pragma once

#include <QPixmap>

// The program's bitmap resources by their numeric ids: PNG files of ours in the Qt resource
// file, ":/bitmaps/<id>.png". A null pixmap when the id has no picture.
QPixmap LoadBitmapResource(int id);
