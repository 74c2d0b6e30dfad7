#pragma once

#include <functional>

#include "platform/Prompt.h"

// The label dialog before a label print preview (the document's edit-device-labels step): runs
// the dialog modally; OK marks the document modified (the labels it stored are a change the
// user may want to keep) and gives 1, so that the preview starts; Cancel gives 0 without a word.
// Any other result of the run gives 0 with kProblemMessage. There is nothing to install on this
// system: the grid is part of the program, so the dialog is always created.
namespace labels {

inline constexpr const char* kProblemMessage = "There was a problem opening the edit device labels dialog";

int EditDeviceLabels(velk::ModalDialog& dialog, const std::function<void()>& setModified);

}  // namespace labels
