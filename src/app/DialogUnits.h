#pragma once

#include <QRect>

// The program's dialogs are laid out in dialog units of an 8-point sans-serif font: a unit is
// a quarter of a character's width (1.5 pixels) and an eighth of its height (1.625 pixels).
inline QRect DialogUnitRect(int x, int y, int width, int height)
{
    auto across = [](int units) { return units * 3 / 2; };
    auto down = [](int units) { return units * 13 / 8; };
    return QRect(across(x), down(y), across(width), down(height));
}
