#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "app/document/SavePermit.h"
#include "platform/TextFile.h"

// The file-system steps the document's folder jobs (the safety copy, the dated backups, the
// restore) share: copies that say what failed, folders replaced or removed so that a cut never
// leaves part of one under its name, and names taken without going over another. Each step is
// durable where it says so. The steps that destroy what may hold a save (a folder replaced or
// removed, a document file given other bytes, a store's files put back over) take the save
// guard's permit for it, and refuse what it does not cover.
namespace velk::docfiles {


// Removes a file (never a folder: those go through RemoveWhole); one that cannot be removed stays.
void RemoveFile(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);

using FileCopy = bool (*)(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::error_code& error);
// A store file copied into a new safety copy, the system moving the bytes where it can.
bool CopyStoreFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
// Everything in from copied into to (created as needed), overwriting files, each with copyFile;
// the excluded paths (which may lie inside from, such as the target itself) are left out. On
// failure, failed names what could not be read or written.
bool CopyContents(const std::filesystem::path& from, const std::filesystem::path& to,
                  const std::vector<std::filesystem::path>& exclude, std::error_code& error,
                  std::filesystem::path& failed, FileCopy copyFile = &CopyFileContents);
bool CopyContents(const std::filesystem::path& from, const std::filesystem::path& to,
                  const std::vector<std::filesystem::path>& exclude, std::error_code& error);

// Removes a folder so that no part of it is ever left under its name: renamed away first, durably,
// to its RemovalName. The permit must cover the folder.
void RemoveWhole(const std::filesystem::path& folder, const SavePermit& permit);
// The working name a folder has while it is removed: one of the program's own (".velk_gone_..."),
// which no person gives a folder.
std::filesystem::path RemovalName(const std::filesystem::path& folder);
// What removals cut short left in root under their working names: the program's own, to go.
std::vector<std::filesystem::path> RemovalLeftovers(const std::filesystem::path& root);
// What in the folder is no part of a document's save, and is left out of every backup and
// restore: the program's working folders and files (staged, set aside, being removed, being
// built) and folders that hold a datastore of their own (backups kept in the document folder).
std::vector<std::filesystem::path> NoPartOfTheSave(const std::filesystem::path& folder);
// Where ReplaceFolder keeps the folder it replaces until the new one has its name: a working name
// of the program's own (".velk_aside_velkdatastore").
std::filesystem::path SetAside(const std::filesystem::path& target);
// The name earlier versions set a folder aside under ("velkdatastore.old"), which is also what a
// person may call a copy kept by hand: never removed, put back only when asked.
std::filesystem::path OldSetAside(const std::filesystem::path& target);
// The folder staged put in the place of target, the old target going only once staged is in
// place (exchanged in one step where the file system can and exchange is asked for). Where a
// target is there, the permit must cover it.
bool ReplaceFolder(const std::filesystem::path& staged, const std::filesystem::path& target, const SavePermit& permit,
                   bool exchange = false);
// A folder ReplaceFolder had set aside when it was cut short gets its name back. Beside a folder of
// that name, the one set aside is the one replaced: it goes, where guard permits it.
void PutBackSetAside(const std::filesystem::path& target, const std::function<SavePermit(const std::filesystem::path&)>& guard);
// The files of a safety copy's folder that are no store files: its document and the seal.
std::vector<std::filesystem::path> CopyOnlyFiles(const std::filesystem::path& copy);
// What the store folder at store holds that its store does not own (CTsxDataStore::OwnsFolderFile:
// a file or folder a person put there) made the same in the safety copy at copy, each whole, and
// what of that kind the copy holds and the store does not removed: the copy that takes the
// store's place then leaves the folder's other entries as they were. Nothing to do where store is
// no folder. False (the copy may hold some of them) when one could not be copied.
// keepOthers: what of that kind the copy holds and the store does not stays (a person's own in the
// copy's folder, where the copy is not to take the store's place but be the store's anew).
bool CarryEntriesNotOwned(const std::filesystem::path& store, const std::filesystem::path& copy,
                          std::error_code& error, bool keepOthers = false);
// The entries of the folder its store does not own (CTsxDataStore::OwnsFolderFile): what a person
// put there.
std::vector<std::filesystem::path> EntriesNotOwnedIn(const std::filesystem::path& folder);
// The document file at target made to hold bytes, the safety copy's document at from. Where a
// document of other bytes is there, the permit must cover it.
bool RestoreDocumentFile(const std::filesystem::path& from, const std::string& bytes, const std::filesystem::path& target,
                         const SavePermit& permit);
// The store files of the safety copy at copy put over the store folder at store: its journal
// removed first, durably (left beside the copy's files, the store's next open would replay the
// changes of the run that wrote it over the save put back), then the copy's store files copied,
// durable (what a person put in the copy's folder stays there). The permit must cover the store.
bool PutStoreFilesBack(const std::filesystem::path& copy, const std::filesystem::path& store, const SavePermit& permit,
                       std::error_code& error);

// A working name about to be used that an earlier run left taken may hold a save kept nowhere
// else: what is there moves, durably, to a numbered removal name (which only the open's tidying
// removes, where the guard allows). True when the name is free.
bool KeepEarlierLeftover(const std::filesystem::path& path);

// The first of name, name_2, name_3... that names nothing in folder.
std::string FreeBackupName(const std::filesystem::path& folder, const std::string& name);
// The whole backup built at working takes the name in folder (with a counter when taken):
// never over another, durable when true; name is then the one taken.
bool PublishBackup(const std::filesystem::path& working, const std::filesystem::path& folder, std::string& name,
                   std::error_code& error);
// Moves each entry of from into to that to does not hold; false when one could not be moved.
bool MoveEntries(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velk::docfiles
