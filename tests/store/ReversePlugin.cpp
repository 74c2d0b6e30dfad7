// A type plug-in for the tests whose representation differs from the update, so a test can
// tell that the stored bytes came through the library: it stores the update reversed and
// appends the number of bytes the working copy held before. An update of "decline" is
// declined (result 0).
#include <cstring>
#include <string>

#include "store/DSTypePlugin.h"

namespace {

EDAllocateFunction allocate = nullptr;
EDFreeFunction release = nullptr;

}  // namespace

extern "C" int32_t EDInitialize(EDAllocateFunction allocateFunction, EDFreeFunction releaseFunction)
{
    allocate = allocateFunction;
    release = releaseFunction;
    return 0;
}

extern "C" int32_t EDUpdateRepresentation(unsigned char** representation, int32_t* length,
                                          const unsigned char* update, int32_t updateLength)
{
    std::string text(reinterpret_cast<const char*>(update), static_cast<size_t>(updateLength));
    if (text == "decline")
        return 0;
    std::string stored(text.rbegin(), text.rend());
    stored += "/" + std::to_string(*length);
    auto* copy = static_cast<unsigned char*>(allocate(static_cast<int32_t>(stored.size())));
    std::memcpy(copy, stored.data(), stored.size());
    release(*representation);
    *representation = copy;
    *length = static_cast<int32_t>(stored.size());
    return 1;
}
