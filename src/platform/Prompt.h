#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velk {

// Message-box styles and answers keep the numbers the program dispatches on.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

constexpr unsigned kButtonMask = 0xF;
constexpr const char* kAppTitle = "Velk";

struct FileDialogRequest {
    std::string caption;
    std::string directory;
    std::string fileName;
    std::string filter;  // Qt filter text, e.g. "Velk files (*.vlk)"
    // Added (after a ".") to a name typed without an extension, e.g. "vlk".
    std::string defaultSuffix;
    bool save = false;
};

// The data face of a modal dialog that logic shows through the prompt. RunModal builds and
// runs the dialog's widgets; the prompt calls it on the user-interface thread only.
// Scripted prompts never call it: a test fills the dialog's fields and picks the result.
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    virtual int DialogId() const = 0;
    virtual int RunModal() = 0;
};

// Every question and message that logic puts to the user goes through here, so that worker
// threads can ask (the Qt prompt runs the dialog on the user-interface thread and waits) and
// tests can answer.
class Prompt {
public:
    virtual ~Prompt() = default;
    // style: MB_* buttons and icon; result: IDOK, IDCANCEL, IDYES or IDNO. A style without an
    // icon gets the one its buttons imply (IconForStyle).
    virtual int MessageBox(const std::string& text, unsigned style, const std::string& caption) = 0;
    // A box with buttons of its own; result: the index of the button pressed, -1 when closed.
    virtual int Choice(const std::string& caption, const std::string& text,
                       const std::vector<std::string>& buttons) = 0;
    virtual std::optional<std::string> FileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> Folder(const std::string& caption, const std::string& start) = 0;
    virtual int Dialog(ModalDialog& dialog) = 0;
};

// The icon bits a message box shows: those of the style, or when it names none, the warning
// for a box that only informs (OK, OK/Cancel) and the question for one that asks (Yes/No).
unsigned IconForStyle(unsigned style);

// The prompt in force. Until one is installed, a fallback writes every text to stderr and
// answers IDOK to a plain box and IDCANCEL (or "closed") to every question.
Prompt& CurrentPrompt();
// Installs a prompt (not owned); nullptr goes back to the fallback. Returns the previous one.
Prompt* InstallPrompt(Prompt* prompt);

int ShowMessage(const std::string& text, unsigned style = MB_OK, const std::string& caption = kAppTitle);

// While one is open on a thread, a plain message (OK only) whose text that thread has shown
// already since the outermost one opened is not shown again (ShowMessage answers IDOK): a send
// run that meets one damaged copy through several panels says so once. Questions are always
// asked. Scopes nest; the outermost keeps the texts.
class EachMessageOnce {
public:
    EachMessageOnce();
    ~EachMessageOnce();
    EachMessageOnce(const EachMessageOnce&) = delete;
    EachMessageOnce& operator=(const EachMessageOnce&) = delete;

private:
    friend int ShowMessage(const std::string& text, unsigned style, const std::string& caption);
    std::vector<std::string> shown_;
    bool outermost_;
};
bool AskYesNo(const std::string& text, const std::string& caption = kAppTitle);
int AskChoice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons);
std::optional<std::string> AskFileName(const FileDialogRequest& request);
std::optional<std::string> AskFolder(const std::string& caption, const std::string& start = {});
int RunDialog(ModalDialog& dialog);

}  // namespace velk
