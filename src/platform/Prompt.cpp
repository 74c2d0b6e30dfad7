/*
 * Routes the program's questions and messages to one replaceable prompt, read from an atomic
 * pointer at each call, with a stderr fallback standing behind a null pointer. ShowMessage first
 * consults the calling thread's open EachMessageOnce scope and drops a plain message already
 * recorded there. The prompt pointer is shared by all threads, while a scope belongs to one, so a
 * repeat on another thread is still shown.
 */
#include "platform/Prompt.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace velk {

namespace {

// Used until the program or a test installs a prompt: nothing is asked, everything is said on
// stderr, and every question gets the answer that changes nothing.
class FallbackPrompt : public Prompt {
public:
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return (style & kButtonMask) == MB_OK ? IDOK : IDCANCEL;
    }
    int Choice(const std::string& caption, const std::string& text, const std::vector<std::string>&) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return -1;
    }
    std::optional<std::string> FileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
    int Dialog(ModalDialog&) override { return IDCANCEL; }
};

FallbackPrompt g_fallback;
std::atomic<Prompt*> g_prompt{nullptr};

}  // namespace

unsigned IconForStyle(unsigned style)
{
    // MB_YESNO | MB_ICONERROR is 0x14: the mask leaves 0x10, so the error icon wins over the
    // question its buttons imply.
    constexpr unsigned kIconMask = 0xF0;
    if (style & kIconMask)
        return style & kIconMask;
    switch (style & kButtonMask) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return MB_ICONQUESTION;
    default: return MB_ICONWARNING;
    }
}

Prompt& CurrentPrompt()
{
    // Loaded once, so that the null test and the dereference see the same pointer even if another
    // thread installs a prompt in between.
    Prompt* prompt = g_prompt.load();
    return prompt ? *prompt : g_fallback;
}

Prompt* InstallPrompt(Prompt* prompt)
{
    return g_prompt.exchange(prompt);
}

namespace {
thread_local EachMessageOnce* t_onceScope = nullptr;
}  // namespace

EachMessageOnce::EachMessageOnce() : outermost_(t_onceScope == nullptr)
{
    // A nested scope leaves the pointer alone, so its own list stays empty and its end does not
    // forget what was shown.
    if (outermost_)
        t_onceScope = this;
}

EachMessageOnce::~EachMessageOnce()
{
    if (outermost_)
        t_onceScope = nullptr;
}

int ShowMessage(const std::string& text, unsigned style, const std::string& caption)
{
    // Only the text is compared later: the same words under another caption or icon count as a
    // repeat.
    if (t_onceScope != nullptr && (style & kButtonMask) == MB_OK) {
        std::vector<std::string>& shown = t_onceScope->shown_;
        if (std::find(shown.begin(), shown.end(), text) != shown.end())
            return IDOK;
        shown.push_back(text);
    }
    return CurrentPrompt().MessageBox(text, style, caption);
}

bool AskYesNo(const std::string& text, const std::string& caption)
{
    // Any answer but IDYES counts as no, the fallback's IDCANCEL included.
    return CurrentPrompt().MessageBox(text, MB_YESNO | MB_ICONQUESTION, caption) == IDYES;
}

int AskChoice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    return CurrentPrompt().Choice(caption, text, buttons);
}

std::optional<std::string> AskFileName(const FileDialogRequest& request)
{
    return CurrentPrompt().FileName(request);
}

std::optional<std::string> AskFolder(const std::string& caption, const std::string& start)
{
    return CurrentPrompt().Folder(caption, start);
}

int RunDialog(ModalDialog& dialog)
{
    return CurrentPrompt().Dialog(dialog);
}

}  // namespace velk
