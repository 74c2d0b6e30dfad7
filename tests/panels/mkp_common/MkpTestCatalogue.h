#pragma once

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"

namespace velk::test {

// The MKP test catalogue as typed, before a controller's text has filled its names: the sources
// VTR 3 (index 3, level 1), CAM1 (12, levels 1 and 2) and SRV 7 (7, levels 2 and 16), in that
// slot order, and the destinations MON 1 (5, level 1) and REC 2 (8, levels 1 and 3).
inline void AddMkpCatalogue(CQX7Editor& controller)
{
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(3, "VTR    3", "V  3", {1})), 0);
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(12, "CAM1", "C1", {1, 2})), 0);
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(7, "SRV    7", "S  7", {2, 16})), 0);
    ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(5, "MON    1", "M  1", {1})), 0);
    ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(8, "REC    2", "R  2", {1, 3})), 0);
}

// The keypad panels' sources after those: SRC5 (index 5, levels 1 and 2) and CAM 5 (20, level 1).
inline void AddKeypadSources(CQX7Editor& controller)
{
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "SRC5", "S5", {1, 2})), 0);
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(20, "CAM    5", "CM 5", {1})), 0);
}

// The catalogue of the MKP store fixture (MkpStoreFixture; with keypadSources also the keypad
// fixture's SRC5 and CAM 5) in a controller model of its own, without a store: made in a first
// model and carried over through the controller's text, so that the names are filled and grouped
// as an editor reads them from the store.
inline void FillStoreCatalogue(CQX7Editor& controller, bool keypadSources)
{
    CQX7Editor made;
    ASSERT_NO_FATAL_FAILURE(AddMkpCatalogue(made));
    if (keypadSources) {
        ASSERT_NO_FATAL_FAILURE(AddKeypadSources(made));
    }
    controller.CopyConfigFrom(made);
    ASSERT_NE(controller.Sources.GetDeviceByName("CAM1    "), nullptr) << "the names are filled";
}

}  // namespace velk::test
