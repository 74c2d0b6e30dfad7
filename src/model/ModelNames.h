#pragma once

#include <string>
#include <string_view>

// Names under which the data store keeps devices: the type name of each model (it also
// names the type plug-in that stores the bytes) and the edit-copy names editors use for
// unsaved configurations.
class CModelNames {
public:
    // The lower-case type name of a model ("RLP-64/8" gives "rlp64", both controller models
    // "qx7"); the empty text for a model outside the table. Exact, case-sensitive.
    static std::string GetTypeName(std::string_view model);

    // The device name brought to exactly 15 characters (cut, or padded with "_") and "$".
    static std::string MakeEditCopyName(std::string_view name);
    // A non-empty name whose last character is "$".
    static bool IsEditCopyName(std::string_view name);
};
