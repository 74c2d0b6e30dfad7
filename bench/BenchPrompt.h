// The engineer's answers while a benchmark works the window: Yes to every question, OK to every
// message, nothing chosen in a file or folder dialog; installed for the object's life.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Prompt.h"

namespace bench {

class YesToEverything : public velk::Prompt {
public:
    YesToEverything() : previous_(velk::InstallPrompt(this)) {}
    ~YesToEverything() override { velk::InstallPrompt(previous_); }
    YesToEverything(const YesToEverything&) = delete;
    YesToEverything& operator=(const YesToEverything&) = delete;

    int MessageBox(const std::string&, unsigned style, const std::string&) override
    {
        return (style & velk::kButtonMask) == velk::MB_YESNO ? velk::IDYES : velk::IDOK;
    }
    int Choice(const std::string&, const std::string&, const std::vector<std::string>&) override { return -1; }
    std::optional<std::string> FileName(const velk::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
    int Dialog(velk::ModalDialog&) override { return velk::IDCANCEL; }

private:
    velk::Prompt* previous_;
};

}  // namespace bench
