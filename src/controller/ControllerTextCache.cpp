#include "controller/ControllerTextCache.h"

#include <utility>

#include "controller/QX7Editor.h"
#include "controller/QX7TextReader.h"
#include "model/ConfNameFormatter.h"

CControllerTextCache::CControllerTextCache() = default;

CControllerTextCache::~CControllerTextCache() = default;

void CControllerTextCache::Read(CQX7Editor& model, std::string_view text, const std::string& deviceName)
{
    if (model.ReadDependsOnState()) {
        CQX7TextReader(model).Read(text, deviceName);
        return;
    }
    const int hexNames = CConfNameFormatter::UseHexNames();
    std::shared_ptr<CQX7Editor> room;
    {
        std::lock_guard lock(mutex_);
        if (Holds(text, deviceName, hexNames)) {
            model.TakeReadModel(*model_);
            return;
        }
        // The kept model's room is reused when no one shares it; it leaves the cache while it is
        // filled.
        if (model_.use_count() == 1)
            room = std::move(model_);
    }
    // Read outside the lock, into the model itself: a load of other bytes on another thread
    // need not wait for it. The legacy flag is kept as the reader leaves it, unset (-1) when
    // the text has no router table.
    const int32_t flagBefore = std::exchange(model.legacyDiscInputFlag_, -1);
    CQX7TextReader(model).Read(text, deviceName);
    const int32_t flagRead = model.legacyDiscInputFlag_;
    if (flagRead < 0)
        model.legacyDiscInputFlag_ = flagBefore;
    if (!room)
        room = std::make_shared<CQX7Editor>();
    room->TakeReadModel(model);
    room->legacyDiscInputFlag_ = flagRead;
    std::lock_guard lock(mutex_);
    Keep(std::move(room), text, deviceName, hexNames);
}

std::shared_ptr<const CQX7Editor> CControllerTextCache::Shared(std::string_view text, const std::string& deviceName)
{
    const int hexNames = CConfNameFormatter::UseHexNames();
    {
        std::lock_guard lock(mutex_);
        if (Holds(text, deviceName, hexNames))
            return model_;
    }
    auto read = std::make_shared<CQX7Editor>();
    read->legacyDiscInputFlag_ = -1;
    CQX7TextReader(*read).Read(text, deviceName);
    std::lock_guard lock(mutex_);
    Keep(read, text, deviceName, hexNames);
    return read;
}

bool CControllerTextCache::Holds(std::string_view text, const std::string& deviceName, int hexNames) const
{
    return model_ && hexNames_ == hexNames && deviceName_ == deviceName && text_ == text;
}

void CControllerTextCache::Keep(std::shared_ptr<CQX7Editor> model, std::string_view text,
                                const std::string& deviceName, int hexNames)
{
    text_.assign(text);
    deviceName_ = deviceName;
    hexNames_ = hexNames;
    model_ = std::move(model);
}
