#pragma once

#include <span>

// The sections of a panel file between its flash-version section and its end marker, as a
// family lists them in its file's order: the common ones by these numbers, which the base writes
// with the editor's state; a family's own from kFamilySection on, which it writes itself.
enum class PanelSection : int {
    LogicalToPhysical,
    ButtonSource,
    PrimaryOutput,
    PanelButtons,
    DirectDestination,
    Password,
    KeypadOrientation,
    Misc,
    SourceExclude,
    OutputExclude,
    Template,
};
inline constexpr int kFamilySection = 100;
using PanelSectionOrder = std::span<const int>;
constexpr int SectionId(PanelSection section) { return static_cast<int>(section); }
