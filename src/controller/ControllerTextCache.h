#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class CQX7Editor;

// The controller model last read from a device's stored text, kept with the bytes it came
// from. One click loads the same stored controller several times (the source list, then the
// device panes; each panel of a deletion's replay), and so do the imports and the controller
// page: a load of the bytes read before finds the kept model instead of reading the text again,
// so a stored text is read once a change. An editor that changes its model takes a copy of the
// kept one (Read); a caller that only looks at it shares it (Shared). A kept model is never
// changed: the read of other bytes keeps a new one. The editors of one document share the cache
// through their context; any thread may use it.
class CControllerTextCache {
public:
    CControllerTextCache();
    ~CControllerTextCache();
    CControllerTextCache(const CControllerTextCache&) = delete;
    CControllerTextCache& operator=(const CControllerTextCache&) = delete;

    // The model as reading the text, the stored configuration of the named device, leaves it.
    void Read(CQX7Editor& model, std::string_view text, const std::string& deviceName);
    // The model read from the text, kept or read now, shared and not copied: for a caller that
    // only looks at it (a panel's names, the device panes), on any thread.
    std::shared_ptr<const CQX7Editor> Shared(std::string_view text, const std::string& deviceName);

private:
    bool Holds(std::string_view text, const std::string& deviceName, int hexNames) const;
    void Keep(std::shared_ptr<CQX7Editor> model, std::string_view text, const std::string& deviceName, int hexNames);

    std::mutex mutex_;
    // What the kept model was read from: the bytes, the device (the log names it) and the
    // hexadecimal-names setting (groups are made by the number a name ends in).
    std::string text_;
    std::string deviceName_;
    int hexNames_ = 0;
    std::shared_ptr<CQX7Editor> model_;
};
