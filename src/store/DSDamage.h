#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a check of a store found, by what it is: the file that fails and the check it failed, and
// each record that is not sound; and what a close that put a store back record by record could
// not give it (a record kept with changes that were not saved, or made empty). Every decision
// compares these values; the words that report one are made of it where they are shown
// (Text), so that a sentence is never what a decision rests on. A seal carries the value
// (Encode), and the next open reads it back (Decode).
struct DSDamage {
    // What fails beyond the records, the first found.
    enum class Fault : uint8_t {
        None = 0,
        FileMissing = 1,     // file: the system cannot find it (error says why)
        CutShort = 2,        // file: shorter than its header
        JournalWaits = 3,    // the journal beside the files waits to be finished
        FilesInUse = 4,      // the files cannot be opened to read (another holds them)
        FileUnreadable = 5,  // file: it cannot be opened to read (error says why)
        Checksum = 6,        // the directory or the index does not match its checksum
        FilesReplaced = 7,   // the open store's files were replaced or removed behind it
    };
    // What is wrong with one record.
    enum class Kind : uint8_t {
        Unsound = 1,      // it fails its checks
        UnsavedWork = 2,  // its last save could not be put back: it holds changes never saved
        Emptied = 3,      // neither its last save nor the store could give it: made empty
    };
    struct Record {
        std::string name;
        Kind kind = Kind::Unsound;
        bool operator==(const Record&) const = default;
    };

    Fault fault = Fault::None;
    std::string file;  // the file of the fault ("velkdatastore.dat"); empty where it is no one file's
    int error = 0;     // the system's error of the fault, where it gave one
    std::vector<Record> records;
    // A close found no last save to put back (the safety copy missing): the store was kept as it
    // was, and what it changed since the last save is not known record by record.
    bool lastSaveMissing = false;

    bool operator==(const DSDamage&) const = default;
    // Whether the store passes its checks: no fault, and no record that fails them.
    bool Sound() const;
    // Whether nothing at all is known against it.
    bool None() const { return Sound() && !lastSaveMissing && records.empty(); }
    // The records of that kind, in the order found.
    std::vector<std::string> RecordsOf(Kind kind) const;
    // What the checks found alone (the fault and the unsound records), without what a close left.
    DSDamage Checked() const;
    // Whether the checks found the same in both: the same fault and the same records unsound.
    bool SameChecks(const DSDamage& other) const { return Checked() == other.Checked(); }

    // The fault in the engineer's words, of the store named storeName ("velkdatastore.dat is cut
    // short", "its directory does not match its checksum"); empty for none.
    std::string FaultText(const std::string& storeName) const;
    // What the checks found in the engineer's words: the fault, else every unsound record, each
    // named by recordText (what the record is to a person), once ("the stored configuration of RLP
    // 1 is damaged"). Empty where the checks found nothing.
    template <typename RecordText>
    std::string Text(const std::string& storeName, RecordText recordText) const;

    // The value as the bytes a seal carries, and back: none where the bytes are no such value
    // (a seal of an earlier make carried the words alone).
    std::string Encode() const;
    static std::optional<DSDamage> Decode(std::string_view bytes);

private:
    static std::string TextOfRecords(const std::vector<std::string>& texts);
};

template <typename RecordText>
std::string DSDamage::Text(const std::string& storeName, RecordText recordText) const
{
    if (fault != Fault::None)
        return FaultText(storeName);
    std::vector<std::string> texts;
    for (const Record& record : records) {
        if (record.kind != Kind::Unsound)
            continue;
        std::string text = recordText(record.name);
        bool said = false;
        for (const std::string& before : texts)
            said = said || before == text;
        if (!said)
            texts.push_back(std::move(text));
    }
    return TextOfRecords(texts);
}
