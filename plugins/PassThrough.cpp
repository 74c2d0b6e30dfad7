// The type plug-in that ships with the program: the representation stored is the update
// exactly as given. It is installed once under every type name the program stores.
#include <cstring>

#include "store/DSTypePlugin.h"

namespace {

EDAllocateFunction allocate = nullptr;
EDFreeFunction release = nullptr;

}  // namespace

extern "C" int32_t EDInitialize(EDAllocateFunction allocateFunction, EDFreeFunction releaseFunction)
{
    allocate = allocateFunction;
    release = releaseFunction;
    return 1;
}

extern "C" int32_t EDUpdateRepresentation(unsigned char** representation, int32_t* length,
                                          const unsigned char* update, int32_t updateLength)
{
    if (!allocate || !release || !representation || !length || updateLength < 0 || (updateLength > 0 && !update))
        return 0;
    unsigned char* copy = nullptr;
    if (updateLength > 0) {
        copy = static_cast<unsigned char*>(allocate(updateLength));
        if (!copy)
            return 0;
        std::memcpy(copy, update, static_cast<size_t>(updateLength));
    }
    release(*representation);
    *representation = copy;
    *length = updateLength;
    return 1;
}
