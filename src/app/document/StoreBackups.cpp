/*
 * Wires the folder jobs together and sends each copy mode to the class that does it. The safety
 * copy is built on the guard, the backups on the safety copy and the restore on both, so their
 * construction order matters.
 */
#include "app/document/StoreBackups.h"

#include <system_error>

#include "app/document/SettingsValues.h"

namespace velk {

// The guard gets a function instead of the folder's text, so a backup folder changed later in the
// settings is seen at its next call.
StoreBackups::StoreBackups(CSettingsValues& settings, CRefreshFlags& flags, StoreAccess& store)
    : clock_(&LocalNow),
      guard_(store, [&settings] { return settings.BackupDirectory; }),
      safetyCopy_(flags, store, guard_),
      backups_(settings, store, safetyCopy_, clock_),
      restore_(settings, store, safetyCopy_, backups_),
      versionFile_(store, clock_)
{
}

bool StoreBackups::CopyDataStore(const std::string& source, const std::string& target, int mode,
                                 const DocumentFile& document)
{
    std::error_code error;
    std::filesystem::path failed;
    switch (mode) {
    case kCommit: return safetyCopy_.Commit(source, document, error, failed);
    case kRevert: return safetyCopy_.RevertToLeftCopy(source, document.path, false) == LeftCopyRevert::Reverted;
    case kBackup:
    case kBackupQuiet: return backups_.CopyIntoBackup(source, target, mode == kBackup, true);
    default: return false;
    }
}

}  // namespace velk
