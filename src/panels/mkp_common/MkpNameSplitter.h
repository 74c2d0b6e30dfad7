#pragma once

#include <string>

#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/Labeler.h"

// Splits a device name by its group in a controller model, for the labeler of the MKP faces
// (keypad, level-key and template panels): the name is looked up by its 8-character form in the
// catalogue of its kind (1 sources, otherwise destinations).
class CControllerNameSplitter : public CDeviceNameSplitter {
public:
    explicit CControllerNameSplitter(const CQX7Editor& controller) : controller_(controller) {}

    bool SplitByGroup(int kind, const std::string& name, std::string& textPart, std::string& numberPart) const override
    {
        std::string name8 = name;
        CConfNameFormatter::PadRight(name8, 8);
        const CSrcDestDeviceList& catalogue = kind == 1 ? controller_.Sources : controller_.Destinations;
        const int device = catalogue.LookupIndexByName(name8);
        textPart = name;
        numberPart = name;
        return device != -1 && controller_.SplitDeviceName(device, textPart, numberPart, 0, kind) == 1;
    }

private:
    const CQX7Editor& controller_;
};
