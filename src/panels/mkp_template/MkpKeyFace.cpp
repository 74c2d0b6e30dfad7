/*
 * Paints the face of a function key on an MKP panel. DrawFunctionKey chooses the layout by the
 * key's function group: three lines for a unit key, a caption with two device names for a pair
 * key, and for other groups the catalogue's label, in two halves if SplitFunctionLabel can divide
 * it.
 */
#include "panels/mkp_template/MkpKeyFace.h"

#include <QPainter>

#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonDef.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/Labeler.h"
#include "panels/mkp_template/MkpTemplateEditor.h"

namespace mkpface {

bool SplitFunctionLabel(const std::string& label, std::string& upper, std::string& lower)
{
    // A bar takes precedence over a decimal suffix. When neither is found the result is false,
    // with upper holding the whole label and lower empty.
    upper = label;
    if (upper.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(upper, lower);
        return true;
    }
    lower = upper;
    CConfNameFormatter::GetDecimalSuffix(lower);
    if (lower.empty())
        return false;
    CConfNameFormatter::GetDecimalNameBase(upper);
    return true;
}

void DrawHalves(QPainter& dc, CLabeler& labeler, const QRect& rect, const std::string& upper,
                const std::string& lower, ColorRef text, ColorRef fill, int kind)
{
    // The lower half takes the odd pixel, so no row is left unpainted: a height of 41 gives 20 and
    // 21.
    const int half = rect.height() / 2;
    const QRect upperHalf(rect.x(), rect.y(), rect.width(), half);
    const QRect lowerHalf(rect.x(), rect.y() + half, rect.width(), rect.height() - half);
    labeler.DrawDeviceName(dc, upperHalf, upper, text, fill, 1, kind);
    labeler.DrawDeviceName(dc, lowerHalf, lower, text, fill, 1, kind);
}

void DrawFunctionKey(QPainter& dc, CLabeler& labeler, const QRect& rect, const CButtonDef& key,
                     const CFunctionFileMgr& catalogue, const CQX7Editor& catalogues, ColorRef text, ColorRef fill,
                     ColorRef pairNameText)
{
    const int group = key.GetFunctionGroup();
    const int function = key.GetFunctionNumber();
    if (group == kUnitKey) {
        labeler.DrawThreeLines(dc, rect, key.GetUpperLabel(), catalogue.FunctionList.GetLabel(function, group),
                               key.GetLowerLabel(), text, fill);
        return;
    }
    if (group == kSourcePairKey || group == kDestinationPairKey) {
        const bool sources = group == kSourcePairKey;
        // The caption is the group's label for function 0, not for the key's own number. It is
        // drawn before the names because both use the same rectangle.
        labeler.DrawTextColored(dc, rect, catalogue.FunctionList.GetLabel(0, group), text, fill);
        const CSrcDestDeviceList& devices = sources ? catalogues.Sources : catalogues.Destinations;
        DrawHalves(dc, labeler, rect, devices.GetName8(key.GetUpperDevice()), devices.GetName8(key.GetLowerDevice()),
                   pairNameText, fill, sources ? 1 : 2);
        return;
    }
    std::string upper;
    std::string lower;
    // On false, upper still holds the full label, which the else branch draws.
    if (SplitFunctionLabel(catalogue.FunctionList.GetLabel(function, group), upper, lower))
        DrawHalves(dc, labeler, rect, upper, lower, text, fill, -1);
    else
        labeler.DrawTextColored(dc, rect, upper, text, fill);
}

}  // namespace mkpface
