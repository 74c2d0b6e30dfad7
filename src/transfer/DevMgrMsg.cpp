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

void DevMgrCBMsgGeneralStatus::SetName(const std::string& name)
{
    name_ = TextOrNone(name);
}

void DevMgrCBMsgGeneralStatus::SetText(const std::string& text)
{
    text_ = TextOrNone(text);
}

void DevMgrCBMsgDownloadUpdate::SetName(const std::string& name)
{
    name_ = TextOrNone(name);
}
