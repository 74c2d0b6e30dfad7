#include "controller/SalvoBuffer.h"

CSalvoBuffer::CSalvoBuffer() : takes_(static_cast<size_t>(kBuffers) * kTakes) {}

void CSalvoBuffer::ClearAll()
{
    for (SalvoTake& take : takes_) {
        take.Source = -1;
        take.Destination = -1;
        take.Levels = 0;
        take.Type.clear();
    }
}

void CSalvoBuffer::ClearBuffer(int buffer)
{
    if (buffer < 0 || buffer >= kBuffers)
        return;
    for (int position = 0; position < kTakes; ++position)
        *GetTake(buffer, position) = SalvoTake();
}

SalvoTake* CSalvoBuffer::GetTake(int buffer, int position)
{
    return IsInStore(buffer, position) ? &takes_[static_cast<size_t>(buffer) * kTakes + position] : nullptr;
}

const SalvoTake* CSalvoBuffer::GetTake(int buffer, int position) const
{
    return IsInStore(buffer, position) ? &takes_[static_cast<size_t>(buffer) * kTakes + position] : nullptr;
}

bool CSalvoBuffer::SetTake(int buffer, int position, const SalvoTake& take)
{
    SalvoTake* target = GetTake(buffer, position);
    if (!target)
        return false;
    *target = take;
    return true;
}
