#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reads a container's three files straight from disk, without the store's code, and checks
// everything the format promises. Tests use it to judge what the store left behind.
namespace velk::test {

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Big-endian helpers for building and patching expected bytes by hand.
std::string BE32(uint32_t value);
std::string BE16(uint16_t value);
// A 32-byte name field.
std::string NameField(const std::string& name);

// Each byte column (offset mod 4) of the file XORs to zero.
bool XorColumnsAreZero(const std::string& file);

struct StoreRecord {
    std::string name;
    std::string data;
};

// Checks the container folder/name: header bytes, XOR checksums, block CRCs, that every used
// ".dir" entry's chain ends, matches its ".ndx" entries, has full blocks but the last and the
// right flags, sums to the recorded size, and that every used block belongs to exactly one
// chain and every free block is the free-block pattern. Returns the problems found (empty
// when sound) and fills records with every record's name and bytes by directory index order.
std::vector<std::string> CheckContainer(const std::filesystem::path& folder, const std::string& name,
                                        std::vector<StoreRecord>* records = nullptr);

// The blocks of a record's chain by its ".dir" entry and the ".ndx" links (at most as many as
// the file has), read straight from the files.
std::vector<int32_t> RecordChain(const std::filesystem::path& folder, const std::string& name,
                                 const std::string& recordName);
// Overwrites bytes of a file in place.
void PatchFile(const std::filesystem::path& path, size_t offset, const std::string& bytes);
// Patches a ".dir" or ".ndx" file and folds the change into its XOR checksum, as a damage
// that the checksum does not show.
void PatchKeepingChecksum(const std::filesystem::path& path, size_t offset, const std::string& bytes);

}  // namespace velk::test
