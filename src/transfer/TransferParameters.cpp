/*
 * Works out where a transfer's files lie on this computer and under which path a device reaches
 * them, and writes those files. SetupTransferParameters fills the shared TransferParameters,
 * either silently or from a dialog, and records whether the address was picked automatically.
 * MountPointForDevice later relies on that record to decide between the stored mount point and one
 * built for the device's own network. Each run then gets names from one time and one counter
 * value, which go into the request and the file paths. The write functions come last and report 0
 * when no bytes were stored.
 */
#include "transfer/TransferParameters.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/Network.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/TransferPrompt.h"

namespace {

constexpr size_t kMaxLocalAddresses = 25;

// The hook replaces the system query when it is set. Either way the list is cut to 25 entries.
std::vector<std::string> LocalAddresses(const TransferSetupHooks& hooks)
{
    auto addresses = hooks.localAddresses ? hooks.localAddresses() : velk::LocalIPv4Addresses();
    if (addresses.size() > kMaxLocalAddresses)
        addresses.resize(kMaxLocalAddresses);
    return addresses;
}

void StripTrailingSeparators(std::string& directory)
{
    while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == ' '))
        directory.pop_back();
}

}  // namespace

bool TransferParameters::AreMissing() const
{
    return MountDirectory.empty() || MountPointIPAddress.empty() || MountPoint.empty() ||
           MountPointIPAddress == "0.0.0.0";
}

bool TransferParameters::IsAddressChosen() const
{
    // The all-ones address is what a new document gets on a computer without a network.
    return !MountPointIPAddress.empty() && MountPointIPAddress != "0.0.0.0" &&
           MountPointIPAddress != "255.255.255.255" && MountPointIPAddress != AutomaticAddress;
}

DeviceMountPoint MountPointForDevice(const TransferParameters& parameters, const std::string& deviceAddress)
{
    DeviceMountPoint mount;
    // A chosen address is never swapped for another: if it is not local, path stays empty and
    // whyNot carries the reason.
    if (parameters.IsAddressChosen()) {
        mount.address = parameters.MountPointIPAddress;
        if (velk::IsLocalIPv4Address(mount.address))
            mount.path = parameters.MountPoint;
        else
            mount.whyNot = velk::Format("the mount point address %s is none of this computer's addresses",
                                        mount.address.c_str());
        return mount;
    }
    const std::optional<std::string> source = velk::SourceAddressFor(deviceAddress);
    if (!source) {
        mount.whyNot = "this computer has no route to it, so no address of its own to give it as the mount point";
        return mount;
    }
    mount.address = *source;
    // The directory as the mount point names it, whatever address it was set up with.
    const std::string prefix = parameters.MountPointIPAddress + ":";
    if (!parameters.MountPoint.empty() && parameters.MountPoint.starts_with(prefix))
        mount.path = mount.address + ":" + parameters.MountPoint.substr(prefix.size());
    else
        mount.path = CConfNameFormatter::MakeHostPath(mount.address, parameters.MountDirectory);
    return mount;
}

void SetupTransferParameters(TransferParameters& parameters, int forceDialog, const TransferSetupHooks& hooks)
{
    const auto addresses = LocalAddresses(hooks);
    // No address at all, or two and more, leads to the dialog even when it is not forced. The
    // silent branch neither marks the document modified nor saves the settings.
    if (addresses.size() == 1 && forceDialog == 0) {
        parameters.MountPointIPAddress = addresses.front();
        parameters.AutomaticAddress = addresses.front();
        parameters.MountPoint = CConfNameFormatter::MakeHostPath(addresses.front(), parameters.MountDirectory);
    } else {
        CommParameters dialog;
        dialog.DataSubdirectory = parameters.DataSubdirectory;
        dialog.MountDirectory = parameters.MountDirectory;
        dialog.MountPointAddress = parameters.MountPointIPAddress;
        // The dialog edits a copy, so a cancel or a refused address leaves the address, mount
        // point and data subdirectory untouched.
        const int result = hooks.prompt ? hooks.prompt->EditCommParameters(dialog) : velk::IDCANCEL;
        if (result == velk::IDOK && !velk::IsDottedIPv4(dialog.MountPointAddress)) {
            // The address goes into the settings file and the devices' mount point: only a
            // dotted address reads back as it was written (one beginning with "#" would read
            // as a comment there).
            velk::ShowMessage(velk::Format("\"%s\" is not an IP address of four fields from 0 to 255: the transfer "
                                           "parameters were not changed.",
                                           dialog.MountPointAddress.c_str()),
                              velk::MB_OK | velk::MB_ICONWARNING);
        } else if (result == velk::IDOK) {
            if (hooks.markModified)
                hooks.markModified();
            parameters.MountDirectory = dialog.MountDirectory;
            parameters.MountPointIPAddress = dialog.MountPointAddress;
            // Must be cleared, or an address equal to the earlier automatic one would still be
            // taken as not chosen.
            parameters.AutomaticAddress.clear();
            parameters.DataSubdirectory = dialog.DataSubdirectory;
            parameters.MountPoint = dialog.MountPoint;
            // Runs after the fields are assigned, so the hook finds the new values in parameters.
            if (hooks.saveSettings)
                hooks.saveSettings();
        }
    }
    StripTrailingSeparators(parameters.MountDirectory);
}

// 7 November 2011, 14:30:05 with counter 7 gives "111107_143005_7". The counter separates runs
// begun within the same second. Without the prefix, slashForm has no effect.
void MakeTransferName(const std::tm& time, std::string& out, int counter, int withPrefix, int slashForm)
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y%m%d_%H%M%S", &time);
    const char* prefix = withPrefix ? (slashForm ? "temp/" : "temp\\") : "";
    out = velk::Format("%s%s_%d", prefix, stamp, counter);
}

// Both names come from the same time and counter, so the run directory has the same last part on
// the device side and locally.
TransferRunNames NameTransferRun(const TransferParameters& parameters, const std::tm& time, int counter)
{
    TransferRunNames names;
    MakeTransferName(time, names.runName, counter, 0, 0);
    MakeTransferName(time, names.deviceDir, counter, 1, 1);
    names.localDir = parameters.MountDirectory + "\\" + parameters.DataSubdirectory + "\\" + names.runName;
    return names;
}

void FillTransferRequest(DevMgrMsgXferDevCfg* request, const std::string& name, const std::string& address, int port,
                         const std::string& devicePath, const std::string& deviceDir,
                         const std::string& mountDirectory, const std::string& dataSubdirectory,
                         const std::string& runName)
{
    if (!request)
        return;
    request->SetName(name);
    request->SetAddress(address);
    request->SetPort(port);
    request->SetDevicePath(devicePath);
    request->SetDeviceDir(deviceDir);
    // Must be joined the same way as localDir in NameTransferRun, so that the request points to
    // the run's own directory.
    request->SetLocalDir(mountDirectory + "\\" + dataSubdirectory + "\\" + runName);
}

std::string LowerCaseText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string DeviceConfigFileName(const std::string& deviceName)
{
    // MakeIdentifier edits its argument in place, hence the copy. Identifiers that differ only in
    // case end up with the same file name.
    std::string identifier = deviceName;
    CConfNameFormatter::MakeIdentifier(identifier);
    return LowerCaseText(identifier) + ".conf";
}

void JoinTransferPath(std::string& out, const std::string& dir1, const std::string& dir2, const std::string& dir3,
                      const std::string& fileName, const std::string& extension)
{
    std::string file = fileName;
    // "Panel" with "conf" or ".conf" becomes "panel.conf", while "a.b" keeps its name because it
    // already has a dot.
    if (!extension.empty() && file.find('.') == std::string::npos)
        file += (extension.front() == '.' ? "" : ".") + extension;
    out = dir1;
    if (!dir2.empty())
        out += "\\" + dir2;
    if (!dir3.empty())
        out += "\\" + dir3;
    out += "\\" + LowerCaseText(file);
}

namespace {

// Creates the missing folders of the path and writes the bytes, in text mode or as they are.
int WriteWholeFile(const std::string& path, std::string_view bytes, bool textMode)
{
    const std::filesystem::path local = velk::MapDrivePath(path);
    std::error_code ignored;
    // The error is not examined here: if the folder could not be made, opening the file fails and
    // the result is 0.
    std::filesystem::create_directories(local.parent_path(), ignored);
    // Both modes empty an existing file on opening, so its old content is gone even when the write
    // then fails. The "e" keeps the descriptor from being inherited by programs started meanwhile.
    FILE* out = textMode ? velk::OpenTextFile(local, "w") : std::fopen(local.c_str(), "wbe");
    if (!out)
        return 0;
    bool written = false;
    if (!bytes.empty())
        written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered data may reach the disk only at the close, so a full disk can show up here after
    // fwrite reported success.
    if (std::fclose(out) != 0)
        written = false;
    // A file cut short is worse than none: the device would load half a configuration.
    if (!written && !bytes.empty())
        std::filesystem::remove(local, ignored);
    // Counts the bytes passed in, not those on disk: "a\nb\n" in text mode returns 4 although each
    // LF grows to CR LF. Empty input leaves an empty file and returns 0.
    return written ? static_cast<int>(bytes.size()) : 0;
}

}  // namespace

int WriteBufferToFile(const std::string& path, const char* data, int length)
{
    // A null pointer or a length of zero or less becomes an empty view, so the size_t cast never
    // sees a negative number.
    return WriteWholeFile(path, data && length > 0 ? std::string_view(data, static_cast<size_t>(length)) : std::string_view(),
                          true);
}

int WriteBytesToFile(const std::string& path, std::string_view bytes)
{
    return WriteWholeFile(path, bytes, false);
}
