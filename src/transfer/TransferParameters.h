#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DevMgrMsgXferDevCfg;
class TransferPrompt;

// Where the devices find their files: the PC directory they mount (in drive form, mapped to
// a local folder with velk::MapDrivePath), the address and mount point by which they reach
// it, the folder under it that holds the run directories, and the counter that keeps run
// names unique. The document owns one and keeps it with its file.
struct TransferParameters {
    std::string MountDirectory = "C:\\tsx";
    std::string MountPointIPAddress;  // "0.0.0.0" counts as unset
    std::string MountPoint;           // e.g. "10.1.1.5:/c/tsx"
    std::string DataSubdirectory = "temp";
    int32_t TransferRunCounter = 0;   // never stored; only grows
    // The address the program put in MountPointIPAddress itself (a new document's, the silent
    // set-up's). While the address is that one, "0.0.0.0" or "255.255.255.255", the person has
    // chosen none, and each request carries this computer's address on its device's network.
    std::string AutomaticAddress;

    // True when the mount directory, the address or the mount point is empty, or the address
    // is "0.0.0.0": a transfer operation then runs the set-up first.
    bool AreMissing() const;
    bool IsAddressChosen() const;
};

// The device-side path of a request to the device at deviceAddress: the mount point, with this
// computer's address on the device's network (the source the system sends from to reach it)
// where the person has chosen no address. A device can mount only from one of this computer's
// addresses: an address that is none of them, or no route to the device, gives no path and
// says why.
struct DeviceMountPoint {
    std::string path;     // e.g. "10.2.0.1:/c/tsx"; empty when the device has none
    std::string address;  // the address of the path, or the chosen one that cannot serve
    std::string whyNot;   // empty when path is good
};
DeviceMountPoint MountPointForDevice(const TransferParameters& parameters, const std::string& deviceAddress);

// What the set-up needs of the document and the application.
struct TransferSetupHooks {
    // This PC's IPv4 addresses, at most 25; velk::LocalIPv4Addresses when not given.
    std::function<std::vector<std::string>()> localAddresses;
    std::function<void()> markModified;
    std::function<void()> saveSettings;
    // Asks for the parameters; not owned. Without one the dialog counts as cancelled.
    TransferPrompt* prompt = nullptr;
};

// Sets the parameters: silently when this PC has exactly one address and forceDialog is 0 (an
// automatic address), otherwise through "Device Communications Parameters" (OK takes its values,
// the person's choice, marks the document modified and saves the settings). Then trailing "\"
// and blanks leave the mount directory (never its first character).
void SetupTransferParameters(TransferParameters& parameters, int forceDialog, const TransferSetupHooks& hooks);

// A run name: time "%y%m%d_%H%M%S", "_", counter; with withPrefix preceded by "temp/"
// (slashForm) or "temp\".
void MakeTransferName(const std::tm& time, std::string& out, int counter, int withPrefix, int slashForm);

// The names of one transfer run, from one time and one counter value.
struct TransferRunNames {
    std::string runName;    // "111107_143005_7"
    std::string deviceDir;  // "temp/111107_143005_7", whatever the data subdirectory
    std::string localDir;   // "C:\tsx\temp\111107_143005_7"
};
TransferRunNames NameTransferRun(const TransferParameters& parameters, const std::tm& time, int counter);

// Fills a request's device name, address, port, device-side path and run directory, and its
// local run directory mountDirectory\dataSubdirectory\runName. Nothing for a null request.
void FillTransferRequest(DevMgrMsgXferDevCfg* request, const std::string& name, const std::string& address, int port,
                         const std::string& devicePath, const std::string& deviceDir,
                         const std::string& mountDirectory, const std::string& dataSubdirectory,
                         const std::string& runName);

// The text with its ASCII letters in lower case, as file names and file-map keys take it.
std::string LowerCaseText(std::string text);

// The name a device's configuration file has in a run directory and in the request's file
// map: the device name as an identifier, in lower case, with ".conf".
std::string DeviceConfigFileName(const std::string& deviceName);

// dir1\dir2\dir3\file (empty dir2 and dir3 left out); the extension is added, with a "."
// when it has none, to a file name without ".". The file part is in lower case: the command
// file names it so to the device, and the share's file names are case-sensitive.
void JoinTransferPath(std::string& out, const std::string& dir1, const std::string& dir2, const std::string& dir3,
                      const std::string& fileName, const std::string& extension);

// Creates the missing folders of the path (drive form or POSIX) and writes the bytes in text
// mode (LF becomes CR LF on disk), replacing a file that is there. The length when bytes were
// written, else 0; a caller must not name the file to a device when it gets 0.
int WriteBufferToFile(const std::string& path, const char* data, int length);
// The same for bytes already in their disk form: written as they are.
int WriteBytesToFile(const std::string& path, std::string_view bytes);
