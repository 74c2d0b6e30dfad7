#pragma once

// A panel as the label layouts read it, filled by hand: a key list, the two catalogues and a
// function catalogue, without an editor.

#include <string>

#include "app/printing/labels/LabelPanel.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionList.h"
#include "platform/Format.h"

namespace velk::test {

struct LabelTestPanel {
    CButtonList keys;
    CSrcDestDeviceList sources;
    CSrcDestDeviceList destinations;
    CFunctionList functions;
    CLabelPanel panel;

    explicit LabelTestPanel(const std::string& model, const std::string& deviceName = "PANEL 1")
    {
        panel.model = model;
        panel.deviceName = deviceName;
        panel.buttons = &keys;
        panel.sources = &sources;
        panel.destinations = &destinations;
        panel.functions = &functions;
    }

    // Keys 0 to count - 1, in use, without function.
    void AddKeys(int count)
    {
        for (int k = 0; k < count; ++k)
            keys.AddButton({}, "", "", 0, 0, 0);
    }
    static void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4 = "")
    {
        CSrcDestDeviceDef device;
        device.deviceIndex = index;
        device.name8 = name8;
        device.name4 = name4.empty() ? name8.substr(0, 4) : name4;
        device.inUse = 1;
        list.AddDevice(device);
    }
    // A source key (group 1) holding the source of that index.
    void SourceKey(int key, int source)
    {
        keys.SetFunctionGroup(key, 1);
        keys.SetUpperDevice(key, source);
    }
    // A function key whose catalogue label is the text.
    void FunctionKey(int key, int group, int number, const std::string& label)
    {
        keys.SetFunctionGroup(key, group);
        keys.SetFunctionNumber(key, number);
        functions.AddFunction(Format("F%d_%d", group, number), number, group, label, 0, 0);
    }
};

}  // namespace velk::test
