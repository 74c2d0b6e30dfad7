#include "controller/SalvoBuffer.h"

namespace {

const SalvoTake kFreeTake;

size_t TakeIndex(int buffer, int position)
{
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
