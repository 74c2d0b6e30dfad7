/*
 * Guards a request's file map against empty or repeated entries, divides a request too big for one
 * command packet, and stores empty report texts as none. SplitToFit takes ownership, measures
 * every entry, then fills parts in the same map order, so sizes and entries pair by index. A null
 * request gives no parts.
 */
#include "transfer/DevMgrMsg.h"

namespace {

std::optional<std::string> TextOrNone(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

bool DevMgrMsgXferDevCfg::AddFile(const std::string& deviceName, const std::string& fileName)
{
    if (deviceName.empty() || fileName.empty())
        return false;
    return fileMap_.emplace(deviceName, fileName).second;
}

std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> DevMgrMsgXferDevCfg::SplitToFit(
    std::unique_ptr<DevMgrMsgXferDevCfg> request)
{
    using namespace transfer_format;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> parts;
    if (!request)
        return parts;
    // What each entry adds to its packet: the device-side name of its command file.
    const size_t base = CommandPacketBaseSize(request->devicePath_.size());
    std::vector<size_t> added;
    size_t whole = base;
    for (size_t i = 0; i < request->fileMap_.size(); ++i) {
        // The entry keeps this number after a split, so its measured size holds in whichever part
        // it lands.
        const std::string name = CommandFileName(request->firstCommandFile_ + static_cast<int>(i));
        added.push_back(CommandPacketNameSize(CommandFileDeviceName(request->deviceDir_, name).size()));
        whole += added.back();
    }
    // A request without files has nothing to split: it goes whole, whatever its path.
    if (whole <= kCommandPacketLimit || added.empty()) {
        parts.push_back(std::move(request));
        return parts;
    }

    const std::map<std::string, std::string> files = std::move(request->fileMap_);
    // A moved-from map has no guaranteed content; each part copied from the request must start
    // without files.
    request->fileMap_.clear();
    size_t size = 0;
    bool fits = true;  // the last part's packet is within the limit
    size_t i = 0;
    for (const auto& entry : files) {
        const bool alone = base + added[i] <= kCommandPacketLimit;
        // With a limit of 100, a base of 20 and added sizes 50, 40, 30, 90, the parts hold {50},
        // {40, 30} and {90}.
        const bool joins = !parts.empty() && (fits ? alone && size + added[i] <= kCommandPacketLimit : !alone);
        if (!joins) {
            auto part = std::make_unique<DevMgrMsgXferDevCfg>(*request);
            part->firstCommandFile_ = request->firstCommandFile_ + static_cast<int>(i);
            parts.push_back(std::move(part));
            size = base;
            fits = alone;
        }
        parts.back()->fileMap_.insert(entry);
        size += added[i++];
    }
    return parts;
}

void DevMgrCBMsgGeneralStatus::SetName(const std::string& name)
{
    name_ = TextOrNone(name);
}

void DevMgrCBMsgGeneralStatus::SetText(const std::string& text)
{
    text_ = TextOrNone(text);
}

// An empty name also clears one set before.
void DevMgrCBMsgDownloadUpdate::SetName(const std::string& name)
{
    name_ = TextOrNone(name);
}
