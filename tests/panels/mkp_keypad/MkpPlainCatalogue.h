#pragma once

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"

namespace velk::test {

// The catalogue of the MKP store fixture (MkpStoreFixture; with keypadSources also the keypad
// fixture's SRC5 and CAM 5) in a controller model of its own, without a store: made in a first
// model and carried over through the controller's text, so that the names are filled and grouped
// as an editor reads them from the store.
inline void FillStoreCatalogue(CQX7Editor& controller, bool keypadSources)
{
    CQX7Editor made;
    ASSERT_GE(made.Sources.AddDevice(MakeDevice(3, "VTR    3", "V  3", {1})), 0);
    ASSERT_GE(made.Sources.AddDevice(MakeDevice(12, "CAM1", "C1", {1, 2})), 0);
    ASSERT_GE(made.Sources.AddDevice(MakeDevice(7, "SRV    7", "S  7", {2, 16})), 0);
    if (keypadSources) {
        ASSERT_GE(made.Sources.AddDevice(MakeDevice(5, "SRC5", "S5", {1, 2})), 0);
        ASSERT_GE(made.Sources.AddDevice(MakeDevice(20, "CAM    5", "CM 5", {1})), 0);
    }
    ASSERT_GE(made.Destinations.AddDevice(MakeDevice(5, "MON    1", "M  1", {1})), 0);
    ASSERT_GE(made.Destinations.AddDevice(MakeDevice(8, "REC    2", "R  2", {1, 3})), 0);
    controller.CopyConfigFrom(made);
    ASSERT_NE(controller.Sources.GetDeviceByName("CAM1    "), nullptr) << "the names are filled";
}

}  // namespace velk::test
