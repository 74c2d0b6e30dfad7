#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/DSJournal.h"

// The document that belongs to a copy of a container folder: beside the container NAME's
// files, the copy keeps the bytes of the document saved together with it (NAME.vlk in the
// copy's folder), so that whatever puts the copy back puts back the document of the same save,
// never the document of another one over it.
//
// The document has to change together with the copy's container, as one step. A journal
// commit of the container cannot carry it, so the document of the container's next state is
// staged first, durable: NAME.vlk.tag says what the commit will leave (the three files' new
// lengths, the byte runs it writes and the CRC-32 of their new bytes), then NAME.vlk.next holds
// the document. Once the commit is durable, Promote puts the next document in place of the
// present one. A process that died in between leaves both: Settle reads the container over the
// tag's runs and keeps the document whose state the container holds.
//
// The present document is bound to the container it was saved with: NAME.vlk.of holds the
// CRC-32 of the document and the lengths and CRC-32s of the container's directory and index
// files as they were when the document became the copy's. A document whose binding does not
// match (a document of another save put there, or a container changed behind it) is not the
// copy's: Settle gives none. A copy without a binding (made before bindings were kept) keeps
// its document as before.
//
// Every change goes through DSFile (the store's seam for killed processes and failing disks),
// and each file is synced before a rename makes it count, and its folder after.
class DSCopyDocument {
public:
    // What one commit leaves in the container: its files' lengths, and the runs it writes with
    // the CRC-32 of their bytes (in order).
    struct Tag {
        struct Run {
            int file = 0;
            uint64_t offset = 0;
            uint64_t length = 0;
        };
        std::array<uint64_t, 3> lengths{};
        std::vector<Run> runs;
        uint32_t crc = 0;
    };
    // The tag of a commit's changes (the runs' parts as given to DSJournal::Commit) and the
    // lengths the files have after it.
    static Tag TagOf(const std::array<DSFileChanges, 3>& changes, const std::array<uint64_t, 3>& lengths);

    // NAME.vlk, NAME.vlk.next and NAME.vlk.tag: the files of this class in a copy's folder.
    static std::string FileName(const std::string& name);
    static bool IsOurs(const std::string& file, const std::string& name);

    // The document of the copy's present state, whole or not at all; a staged one is dropped.
    static bool Replace(const std::string& folder, const std::string& name, std::string_view bytes);
    // The document of a copy being made in a folder that is no copy until it is renamed into
    // place: it and its binding are written straight, unsynced, as the container's files are;
    // the caller makes the folder durable whole before the rename.
    static bool WriteIntoNewCopy(const std::string& folder, const std::string& name, std::string_view bytes);
    // The document of the state the next commit leaves, with its tag, durable.
    static bool Stage(const std::string& folder, const std::string& name, std::string_view bytes, const Tag& tag);
    // After that commit: the staged document becomes the present one.
    static bool Promote(const std::string& folder, const std::string& name);
    // Finishes what a process that died left staged (the container's journal is finished
    // first: nothing may hold it), then reads the present document. None when there is none, it
    // cannot be read, or it is not bound to the container. keptAside (when given) says a journal
    // written for other files, kept aside instead of replayed (DSJournal::TakeKeptAside).
    static std::optional<std::string> Settle(const std::string& folder, const std::string& name,
                                             std::string* keptAside = nullptr);
    // The present document as it is, without settling anything.
    static std::optional<std::string> Read(const std::string& folder, const std::string& name);
    // Whether the present document is the one its binding names, by the document's checksum
    // alone (for a copy whose container something else vouches for, as a seal does); true
    // without a document or a binding.
    static bool DocumentIsBound(const std::string& folder, const std::string& name);
    // Whether the binding names the document with these bytes (by its checksum); false without
    // a binding.
    static bool BindingNames(const std::string& folder, const std::string& name, std::string_view document);
    // Whether the binding names the document with these bytes and the container files in
    // containerFolder as they are now: the document was saved together with that container. A
    // copy whose own container was damaged since still tells which container its document was
    // saved with.
    static bool BindsContainerIn(const std::string& folder, const std::string& name, std::string_view document,
                                 const std::string& containerFolder);

private:
    static std::string Encode(const Tag& tag);
    static std::optional<Tag> Decode(std::string_view bytes);
    // The tag in the file at path; none when there is none or it is no tag.
    static std::optional<Tag> ReadTag(const std::string& path);
    static bool Holds(const std::string& folder, const std::string& name, const Tag& tag);
    static bool WriteDurable(const std::string& path, std::string_view bytes);
    // The binding of the present document to the container as its files are now; none when
    // they cannot be read.
    static std::optional<std::string> BindingOf(const std::string& folder, const std::string& name);
    // The binding of a document to the container files in containerFolder as they are now.
    static std::optional<std::string> BindingOf(std::string_view document, const std::string& containerFolder,
                                                const std::string& name);
    // Writes it (durable; the caller syncs the folder).
    static bool Bind(const std::string& folder, const std::string& name);
    // Whether the present document is bound to the container (true without a binding).
    static bool IsBound(const std::string& folder, const std::string& name);
};
