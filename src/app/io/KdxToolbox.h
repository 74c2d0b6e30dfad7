#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/io/ControllerModel.h"

class CSrcDestDeviceDef;

// The reader of KDX device-list files: one source or destination device per record, added
// to a controller model's catalogue. Two record formats:
// - level format (".ksm" sources, ".kdm" destinations): two name tokens, then up to 16
//   comma-separated decimal physical numbers; the device goes into the groups named after
//   its names without their numbers (created when missing);
// - coded format (".psn" sources, ".pdn" destinations): one name token, then up to 16
//   three-character level codes.
// Tokens ending in ":" are headers and skipped; ";" starts a comment. The class has no state.
class CKdxToolbox {
public:
    // Kinds: the catalogue a file adds to.
    static constexpr int kSources = 1;
    static constexpr int kDestinations = 2;

    virtual ~CKdxToolbox() = default;

    // 0 when the file cannot be opened; else the record reader's result.
    int ImportLevelList(const std::filesystem::path& path, velk::ControllerModel& model, int kind) const;
    int ImportCodedList(const std::filesystem::path& path, velk::ControllerModel& model, int kind) const;

    // Read records to the end of the input; 1. A record whose name the kind's list holds already
    // is not added and is noted in AlreadyListed; one read when every device index of the list is
    // taken is not added and is noted in Unplaced.
    int ReadLevelRecords(FILE* file, velk::ControllerModel& model, int kind) const;
    int ReadCodedRecords(FILE* file, velk::ControllerModel& model, int kind) const;

    static std::string ReadToken(FILE* file);
    // 1 when the token, blanks removed at both ends, ends with ":".
    static int IsLabel(const std::string& token);
    // The 4-character name of an aligned 8-character name in the level format (never cut
    // inside a letter).
    static std::string LevelName4(const std::string& name8);
    // One level code of the coded format; disc is the level's disconnect input.
    static int DecodeLevel(const std::string& field, int disc);

    // The 8-character names of the records left out because every device index was taken, and
    // of those left out because the list held the name already (the file's own earlier records
    // included), in file order.
    const std::vector<std::string>& Unplaced() const { return unplaced_; }
    const std::vector<std::string>& AlreadyListed() const { return alreadyListed_; }

private:
    using RecordReader = int (CKdxToolbox::*)(FILE*, velk::ControllerModel&, int) const;
    int ImportList(const std::filesystem::path& path, velk::ControllerModel& model, int kind, RecordReader read) const;
    int AddRecord(CSrcDestDeviceDef& definition, velk::ControllerModel& model, int kind) const;
    int LevelDiscInput(const velk::ControllerModel& model, int position) const;

    mutable std::vector<std::string> unplaced_;
    mutable std::vector<std::string> alreadyListed_;
};
