// The change notes: what other writers did to a device, in words and as the map of where its
// devices went, from an editor's mark on.
#include <gtest/gtest.h>

#include "model/ChangeNotes.h"

namespace {

TEST(ChangeNotes, TheMapsFromAMarkOnAreFollowedOneAfterTheOther)
{
    CChangeNotes notes;
    DeviceIndexMap renumbered;
    renumbered.sources[1] = 40;
    renumbered.destinations[1] = 30;
    notes.Note("QX7", "the Sources list changed source 40 (CAM 1)", renumbered);
    const size_t mark = notes.Mark();
    DeviceIndexMap later;
    later.sources[40] = 41;  // CAM 1 again
    later.sources[3] = DeviceIndexMap::kGone;
    notes.Note("qx7", "", later);  // a map alone is kept, the name's case aside
    notes.Note("OTHER", "an import added 2 sources", renumbered);

    const DeviceIndexMap all = notes.MovedSince("QX7", 0);
    EXPECT_EQ(all.sources, (std::map<int32_t, int32_t>{{1, 41}, {3, DeviceIndexMap::kGone}}));
    EXPECT_EQ(all.destinations, (std::map<int32_t, int32_t>{{1, 30}}));
    EXPECT_EQ(notes.MovedSince("QX7", mark), later);
    EXPECT_TRUE(notes.MovedSince("QX7", notes.Mark()).Empty());
    EXPECT_EQ(notes.Since("QX7", 0), "the Sources list changed source 40 (CAM 1)");

    // A device moved and moved back is where it was.
    DeviceIndexMap back;
    back.sources[41] = 1;
    notes.Note("QX7", "", back);
    EXPECT_EQ(notes.MovedSince("QX7", 0).sources, (std::map<int32_t, int32_t>{{3, DeviceIndexMap::kGone}}));
}

}  // namespace
