#pragma once

// The names the program gives what it is working on in a document folder and a backup folder,
// which no person gives a folder or a file: a step cut short leaves its work under one of them,
// and the next open finds it there and puts it back or removes it as its own (the removal asking
// the save guard like every other). Every such name is here, so that what the program may take
// for its own work is written once.
namespace velk::working {

// Every working name in a document folder begins so, but the staged safety copy's.
inline constexpr const char* kPrefix = ".velk";
// Where a commit builds the new safety copy beside the store.
inline constexpr const char* kStagedCopy = "velkdatastore_copy.new";
// A folder that is replaced lies under this prefix and its name until the new one has the name.
inline constexpr const char* kAsidePrefix = ".velk_aside_";
// A folder that is removed is renamed to this prefix and its name first.
inline constexpr const char* kGonePrefix = ".velk_gone_";
// A restore: the backup copied in, the folder's names it set aside, and the backup copied in once
// every name it replaces went aside.
inline constexpr const char* kRestoreStaging = ".velk_restore";
inline constexpr const char* kRestoreAside = ".velk_restore_old";
inline constexpr const char* kRestoreIn = ".velk_restore_in";
// A backup is built under this prefix (and six letters) in the backup folder.
inline constexpr const char* kBackupPrefix = ".velk_backup_";
// The lock file is written under this prefix, the computer's address and the suffix first.
inline constexpr const char* kLockPrefix = ".velk.lock.";
inline constexpr const char* kLockSuffix = ".tmp";
// A save builds a store anew, object by object, in this folder beside a damaged one it replaces.
inline constexpr const char* kRebuiltStore = ".velk_rebuilt";
// A store copied into a root that holds none is built in this folder beside its place.
inline constexpr const char* kStoreStaging = ".velkdatastore.copy";
// A file that takes another's place whole is written under its name with this suffix first.
inline constexpr const char* kStagedSuffix = ".new";
// The seal a close leaves beside the safety copy: the store's name with this suffix.
inline constexpr const char* kSealSuffix = ".seal";
// A journal found beside files it was not written for is not replayed: it goes beside their
// folder, under this prefix, the folder's name, ".jnl" and a number. Nothing removes it: it
// may be the only record of another store's last changes.
inline constexpr const char* kUnreplayedJournalPrefix = ".velk_unreplayed_";

// The mark a quit signal leaves in a document folder where it ended the program with changes not
// saved: the store as it stood beside its safety copy of the last save. The next open reads it
// for the words of its question, and removes it. In the root of new documents the mark stands
// beside the document of a new document, never saved, that the program was ended with: the next
// new document offers it back, and removes both.
inline constexpr const char* kEndedUnsavedMark = ".velk_ended_unsaved";
// That document: named as its save would be, so that a recovery backup of the root holds it as
// its document.
inline constexpr const char* kEndedUntitledDocument = "Untitled.vlk";

// No working name: earlier versions set a folder aside under its name with this suffix, which is
// also what a person calls a copy kept by hand. Nothing removes it; an open asks before it takes
// a missing store's or copy's name back from it.
inline constexpr const char* kOldSuffix = ".old";

// No working name either: the version file each save writes into the store's folder. The store
// owns it as it owns its container's files: a revert puts it back with them, and leaves every
// other file a person put in that folder as it is.
inline constexpr const char* kVersionFile = "VelkVersion.txt";

}  // namespace velk::working
