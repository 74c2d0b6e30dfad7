/*
 * Paints a key's body in its catalogue colours and hands those colours back, so that the caller
 * can draw the texts over it.
 */
#include "panels/mkp_common/MkpKeyPaint.h"

#include <QPainter>

#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/PanelKeys.h"

namespace mkpkeypaint {

void FillKey(QPainter& dc, const QRect& rect, ColorRef fill)
{
    dc.setPen(Qt::black);
    dc.setBrush(ToQColor(fill));
    // The pen's outline reaches one pixel past the given width and height, so the rectangle is
    // shrunk by one to keep the edge inside the key.
    dc.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 1, 1);
    dc.setBrush(Qt::NoBrush);
}

KeyColours PaintKeyBack(QPainter& dc, const QRect& rect, const CFunctionFileMgr& catalogue, int group, int function)
{
    const bool pair = group == kDestinationPairKey || group == kSourcePairKey;
    const int colourFunction = pair ? 0 : function;
    const KeyColours colours{catalogue.FunctionList.GetButtonColor(colourFunction, group),
                             catalogue.FunctionList.GetTextColor(colourFunction, group)};
    FillKey(dc, rect, colours.fill);
    return colours;
}

}  // namespace mkpkeypaint
