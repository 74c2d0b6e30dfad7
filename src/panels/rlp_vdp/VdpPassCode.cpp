/*
 * Keeps one process-wide preset behind a mutex; reading, setting and resetting each take the lock.
 */
#include "panels/rlp_vdp/VdpPassCode.h"

#include <algorithm>
#include <mutex>

namespace vdp {

namespace {

std::mutex& PresetLock()
{
    // Created at first use, so callers during static initialisation find it ready.
    static std::mutex lock;
    return lock;
}

std::string& Preset()
{
    static std::string preset(kDefaultPassCodePreset);
    return preset;
}

}  // namespace

bool IsPassCodePreset(std::string_view text)
{
    // "007" passes; "12" and "1234" fail on length.
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PassCodePreset()
{
    const std::lock_guard<std::mutex> guard(PresetLock());
    // The copy is made before the guard releases the lock.
    return Preset();
}

bool SetPassCodePreset(std::string_view text)
{
    if (!IsPassCodePreset(text))
        return false;
    const std::lock_guard<std::mutex> guard(PresetLock());
    Preset() = text;
    return true;
}

void ResetPassCodePreset()
{
    const std::lock_guard<std::mutex> guard(PresetLock());
    Preset() = kDefaultPassCodePreset;
}

}  // namespace vdp
