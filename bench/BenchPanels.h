// Full panels of the families the benchmarks measure, filled as full as their faces allow from
// an installation's catalogue, so that a benchmark of one family and one of a mixed send run
// measure the same panels.
#pragma once

#include <functional>
#include <string>

class CMkpKeypadEditor;
class CMkpLevelKeyEditor;
class CMkpSmallEditor;
class CRlpFamilyEditor;
class CVdpEditor;

namespace bench {

// How an installation names its sources and destinations and their groups.
struct Catalogue {
    int devices = 0;  // on each side
    int groups = 0;   // on each side
    std::function<std::string(bool source, int i)> device;
    std::function<std::string(bool source, int group)> group;
};

// The grouped installation's catalogue (OpenGroupedInstallation): "SRCA  12", groups "SRCA".
Catalogue GroupedCatalogue(int devices, int groups);

// Every keypad key carries a source group and a destination group, every direct key (and each
// half of a key of two halves) a device of one of them; the default destination is one of the
// keypad's destinations. Needs a catalogue of at least 20 groups and 400 devices.
void FillRlpPanel(CRlpFamilyEditor& editor, const Catalogue& catalogue);

// Every row of the model's grids names a device: panel p's sources and destinations from its own
// offset, the groups one each.
void FillVdpPanel(CVdpEditor& editor, int p, const Catalogue& catalogue);

// A keypad panel as full as it gets: a source key, a source pair key, a destination key and a
// destination pair key with devices, every unit key with a source and a destination prefix,
// both page lists full.
void FillKeypadPanel(CMkpKeypadEditor& editor, int p, const Catalogue& catalogue);

// Every assignable key of a level-key panel with a source (both halves of a pair key), both
// destination pair keys with two destinations, devices spread over the catalogue.
void FillLevelKeyPanel(CMkpLevelKeyEditor& editor, int p, const Catalogue& catalogue);

// Every key of an MKP-XY face assigned: sources and destinations on their keys, pair keys on
// the rows' plain keys, four device keys showing a source and a destination group each. Of the
// other small models every source and destination key, and their device keys (at most four)
// showing a source and a destination group each.
void FillSmallPanel(CMkpSmallEditor& editor, const Catalogue& catalogue);

}  // namespace bench
