#pragma once

// The interface of a type plug-in library. For every object type T the store loads
// <plug-in folder>/T.so the first time it stores data of type T and keeps it loaded until its
// DSMgr goes away. The library exports, with C linkage:
//
//   EDInitialize(allocate, release)
//       called once right after loading; the result is not used. allocate(n) returns a new
//       buffer of n bytes, or nullptr for n < 1; release(p) frees such a buffer and ignores
//       nullptr. The store frees every representation with the same allocator.
//
//   EDUpdateRepresentation(&representation, &length, update, updateLength)
//       on entry *representation is the object's current working copy (an allocator buffer,
//       or nullptr with *length 0 when it is empty); on return *representation and *length
//       name the bytes to store, in an allocator buffer (the function frees what it replaces).
//       Nonzero: those bytes are stored. Zero: nothing is stored, and the update still counts
//       as done. The bytes stored are what every later reader of the object gets back.

#include <cstdint>

#define VELK_TYPE_PLUGIN_EXPORT __attribute__((visibility("default")))

extern "C" {

typedef void* (*EDAllocateFunction)(int32_t count);
typedef void (*EDFreeFunction)(void* buffer);
typedef int32_t (*EDInitializeFunction)(EDAllocateFunction allocate, EDFreeFunction release);
typedef int32_t (*EDUpdateRepresentationFunction)(unsigned char** representation, int32_t* length,
                                                  const unsigned char* update, int32_t updateLength);

VELK_TYPE_PLUGIN_EXPORT int32_t EDInitialize(EDAllocateFunction allocate, EDFreeFunction release);
VELK_TYPE_PLUGIN_EXPORT int32_t EDUpdateRepresentation(unsigned char** representation, int32_t* length,
                                                       const unsigned char* update, int32_t updateLength);
}
