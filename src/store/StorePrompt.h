#pragma once

#include "store/StoreChoice.h"

// How the store asks the user: the application shows the choice in its window (on the
// user-interface thread, also when the store is used from another thread), tests answer from a
// script. The store asks with none of its locks held. A front end given no prompt asks nobody:
// every question counts as closed (velk::IDCANCEL).
class StorePrompt {
public:
    virtual ~StorePrompt() = default;
    // The result of the button pressed; velk::IDCANCEL when the window was closed.
    virtual int Choose(const StoreChoice& choice) = 0;
};
