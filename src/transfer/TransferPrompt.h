#pragma once

#include <string>

// What the set-up of the transfer parameters asks the user for ("Device Communications
// Parameters"): the PC directory the devices mount, the address by which they reach it with
// the mount point that gives, and the folder under it that holds the run directories.
struct CommParameters {
    std::string DataSubdirectory;
    std::string MountDirectory;
    std::string MountPoint;
    std::string MountPointAddress;
};

// How the transfer library asks the user: the application shows its dialog (on the
// user-interface thread, also when a send run asks from the scheduler's), tests answer from a
// script.
class TransferPrompt {
public:
    virtual ~TransferPrompt() = default;
    // The parameters shown for editing: velk::IDOK gives them back as the user left them (the
    // mount point built from the address and the directory); velk::IDCANCEL leaves them alone.
    virtual int EditCommParameters(CommParameters& parameters) = 0;
};
