/*
 * Hands out one recursive mutex as a scoped hold: a run blocks for it, a change only tries.
 */
#include "transfer/SendRunLock.h"

#include "platform/Prompt.h"

CSendRunLock::Hold CSendRunLock::HoldForRun()
{
    return Hold(mutex_);
}

CSendRunLock::Hold CSendRunLock::TryHoldForChange()
{
    return Hold(mutex_, std::try_to_lock);
}

CSendRunLock::Hold CSendRunLock::HoldForChangeOrTell()
{
    Hold hold = TryHoldForChange();
    if (!hold.owns_lock())
        velk::ShowMessage(kRefusedText, velk::MB_OK | velk::MB_ICONINFORMATION);
    // Returned even when refused, so the caller must check owns_lock().
    return hold;
}
