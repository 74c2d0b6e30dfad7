#pragma once

// The header record of a stored object (record "<object name>m"). Integers big-endian, texts
// zero-terminated; lt, ln, lo are the lengths of the type, object and owner names:
//
//      0   4  id: header record index        4   4  id: data record index
//      8   1  kind                            9      type name, object name (zero-terminated)
//  11+lt+ln   1  owned (nonzero: checked out) then   owner name (zero-terminated)
//  13+lt+ln+lo  4  working-copy record index, -1 when none
//  then three lists, each a 4-byte count and that many ids of 8 bytes (header index, data
//  index): pending links, back links, links.
//
// A header is written from offset 0 without cutting the record, so the record may be longer
// than the header in it; readers parse from offset 0 and ignore the rest.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The id of a stored object: the directory indexes of its header record and its data record.
struct DSObjectId {
    int32_t headerIndex = -1;
    int32_t dataIndex = -1;

    bool IsNull() const { return headerIndex == -1 && dataIndex == -1; }
    friend bool operator==(const DSObjectId&, const DSObjectId&) = default;
};

// The short description of an object that callers pass in and get back.
struct DSObjectInfo {
    DSObjectId id;
    uint8_t kind = 0;        // chosen by the creator, never interpreted by the store
    std::string typeName;    // names the type plug-in library
    std::string objectName;  // at most 31 characters, unique without regard to case
};

struct DSObjectHeader {
    DSObjectInfo info;
    bool owned = false;             // checked out
    std::string ownerName;          // empty when not checked out
    int32_t workingCopy = -1;       // record index of the working copy
    std::vector<DSObjectId> pendingLinks;  // the owner's copy of the links while checked out
    std::vector<DSObjectId> backLinks;     // objects that link to this one
    std::vector<DSObjectId> links;         // committed outgoing links
};

std::string EncodeObjectHeader(const DSObjectHeader& header);
// Parses a header from the start of a record's bytes. False when a text or a list runs past
// the end of the bytes; the header is then unspecified.
bool DecodeObjectHeader(std::string_view bytes, DSObjectHeader& header);
