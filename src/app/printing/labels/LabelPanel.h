#pragma once

#include <string>
#include <vector>

class CButtonList;
class CFunctionList;
class CSrcDestDeviceList;

// What the label layouts read of the panel whose labels are edited or printed: plain pointers
// into the panel editor the working view holds for the current model, valid while that editor
// keeps its panel (one dialog run, one print job). A panel without a function catalogue (the
// RLP panels) leaves functions null; the catalogues are the editor's controller model's.
struct CLabelPanel {
    // The model the editor has loaded ("MKP-128", "MKP-72-2", ...).
    std::string model;
    std::string deviceName;
    const CButtonList* buttons = nullptr;
    const CSrcDestDeviceList* sources = nullptr;
    const CSrcDestDeviceList* destinations = nullptr;
    const CFunctionList* functions = nullptr;
    // "MKP-32": the 8-character names of the 32 template source rows as in effect (the template
    // panel's where the row inherits from a template in use).
    std::vector<std::string> templateSources;
    // "RLP-64/8": the face's assignment count; the lower source of a key prints while it is
    // below 2.
    int assignmentCount = 0;
};
