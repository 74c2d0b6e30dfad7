#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>

// The program's dialogs are laid out in dialog units of their font, as their resources give
// them: a unit across is a quarter of the font's average character width, a unit down an
// eighth of its height. Measured on the font the dialog really shows, the controls keep their
// proportions and their texts fit, whatever font the desktop gives.
class CDialogUnits {
public:
    explicit CDialogUnits(const QWidget& dialog)
    {
        const QFontMetrics metrics(dialog.font());
        const int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX_ = (alphabet / 26 + 1) / 2;
        baseY_ = metrics.height();
    }

    QRect Rect(int x, int y, int width, int height) const
    {
        return QRect(Across(x), Down(y), Across(width), Down(height));
    }
    QSize Size(int width, int height) const { return QSize(Across(width), Down(height)); }

private:
    int Across(int units) const { return units * baseX_ / 4; }
    int Down(int units) const { return units * baseY_ / 8; }

    int baseX_ = 6;
    int baseY_ = 13;
};
