/*
 * Converts key rectangles for Qt, stores a key's inherit flag and copies one key's record onto
 * another.
 */
#include "panels/framework/ButtonDef.h"

#include <QPoint>
#include <QRect>

QRect ToQRect(const ButtonRect& rect)
{
    // QRect's corner points are inclusive, so right and bottom lose one: left 10, right 30 gives a
    // width of 20.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

void CButtonDef::SetInherited(int flag, const InvalidateRect& invalidate, const ButtonRect& rect)
{
    inherited_ = flag != 0 ? 1 : 0;
    if (invalidate)
        invalidate(rect);
}

void CButtonDef::CopyAssignmentTo(CButtonDef& other) const
{
    const int auxDevice = other.auxDevice_;
    const int inUse = other.inUse_;
    const int inherited = other.inherited_;
    other = *this;
    other.auxDevice_ = auxDevice;
    other.inUse_ = inUse;
    other.inherited_ = inherited;
}
