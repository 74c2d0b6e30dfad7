/*
 * Keeps the takes in one flat vector that is either empty, meaning each take is free, or full
 * size. The const GetTake reads without filling it, while the other GetTake, and SetTake through
 * it, size it first. Removal works buffer by buffer, so no take moves to another buffer.
 */
#include "controller/SalvoBuffer.h"

#include <algorithm>

namespace {

const SalvoTake kFreeTake;

size_t TakeIndex(int buffer, int position)
{
    // Buffer 2, position 5 is 2 * 128 + 5 = 261.
    return static_cast<size_t>(buffer) * CSalvoBuffer::kTakes + static_cast<size_t>(position);
}

}  // namespace

void CSalvoBuffer::ClearAll()
{
    takes_.clear();
}

void CSalvoBuffer::ClearBuffer(int buffer)
{
    if (buffer < 0 || buffer >= kBuffers || takes_.empty())
        return;
    for (int position = 0; position < kTakes; ++position)
        takes_[TakeIndex(buffer, position)] = SalvoTake();
}

SalvoTake* CSalvoBuffer::GetTake(int buffer, int position)
{
    if (!IsInStore(buffer, position))
        return nullptr;
    if (takes_.empty())
        takes_.resize(static_cast<size_t>(kBuffers) * kTakes);
    return &takes_[TakeIndex(buffer, position)];
}

const SalvoTake* CSalvoBuffer::GetTake(int buffer, int position) const
{
    if (!IsInStore(buffer, position))
        return nullptr;
    return takes_.empty() ? &kFreeTake : &takes_[TakeIndex(buffer, position)];
}

bool CSalvoBuffer::SetTake(int buffer, int position, const SalvoTake& take)
{
    SalvoTake* target = GetTake(buffer, position);
    if (!target)
        return false;
    *target = take;
    return true;
}

int CSalvoBuffer::RemoveTakesOfDevice(bool source, int deviceIndex)
{
    // -1 also stands for no source, so without this check a call with -1 would free takes that
    // merely lack one.
    if (deviceIndex < 0)
        return 0;
    return RemoveTakesIf([&](const SalvoTake& take) { return (source ? take.Source : take.Destination) == deviceIndex; });
}

int CSalvoBuffer::RemoveTakesIf(const std::function<bool(const SalvoTake&)>& doomed)
{
    if (takes_.empty())
        return 0;
    // In a buffer that loses a take, doomed is asked twice about each take in use, so it must
    // answer the same both times.
    const auto switches = [&](const SalvoTake& take) { return take.InUse() && doomed(take); };
    int removed = 0;
    for (int buffer = 0; buffer < kBuffers; ++buffer) {
        const auto first = takes_.begin() + static_cast<std::ptrdiff_t>(TakeIndex(buffer, 0));
        const auto last = first + kTakes;
        const auto count = static_cast<int>(std::count_if(first, last, switches));
        // A buffer that loses nothing is left as it is, holes included.
        if (count == 0)
            continue;
        removed += count;
        // The other takes close up in their order, as the reader packs a buffer.
        const auto kept = std::stable_partition(first, last, [&](const SalvoTake& take) { return take.InUse() && !switches(take); });
        std::fill(kept, last, SalvoTake());
    }
    return removed;
}
