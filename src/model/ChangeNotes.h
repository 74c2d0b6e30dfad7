#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/DeviceIndexMap.h"

// What other writers did to a stored configuration, in a person's words ("the Sources list
// deleted CAM 1", "an import added 12 sources"), so that an editor whose tab was open meanwhile
// can name the change it asks about, and with it where that change moved or took the devices the
// editor's rows name (DeviceIndexMap), so the editor's rows follow them. Each note has a mark that only grows: an editor keeps the
// mark of its base and asks for the notes after it. Names compare as the store compares them,
// without regard to case. Used on the user-interface thread.
class CChangeNotes {
public:
    // The mark the next note gets: an editor that read the device now takes it.
    size_t Mark() const { return notes_.size(); }
    // A note with a text or a map of moved devices; one with neither is not kept.
    void Note(const std::string& device, const std::string& text, const DeviceIndexMap& moved = {});
    // The device's notes from the mark on, oldest first, each once, joined by "; "; empty when
    // none.
    std::string Since(const std::string& device, size_t mark) const;
    // Where the device's notes from the mark on took the source and destination indexes, one
    // after the other.
    DeviceIndexMap MovedSince(const std::string& device, size_t mark) const;

private:
    struct Entry {
        std::string device;
        std::string text;
        DeviceIndexMap moved;
    };
    std::vector<Entry> notes_;
};
