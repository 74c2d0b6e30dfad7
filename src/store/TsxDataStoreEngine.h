#pragma once

// What the two implementation files of the data-store front end share (TsxDataStore.cpp: the
// store's life cycle, the device list, the edit-message queues and the safety copy;
// TsxDataStoreObjects.cpp: the device objects). Private to the store library: the front end's
// users see none of the engine's headers.

#include <cstddef>
#include <string>
#include <vector>

#include "model/ModelNames.h"
#include "platform/Prompt.h"
#include "store/DSCopyKeeper.h"
#include "store/DSMgr.h"
#include "store/TsxDataStore.h"

// The engine behind the front end; used only under the front end's lock.
struct CTsxDataStore::Engine {
    explicit Engine(CTsxDataStore& store) : store(store) {}

    // The object of that name in the open store; false as well when there is no client.
    bool FindObject(const std::string& name, DSObjectInfo& info)
    {
        return store.clientHandle_ >= 0 && manager.DSFindObj(store.clientHandle_, name, info);
    }
    bool ObjectExists(const std::string& name)
    {
        return store.clientHandle_ >= 0 && manager.DSObjectExists(store.clientHandle_, name);
    }
    bool RecreateObject(const DSObjectHeader& old, const std::string& typeName, const std::string& data);
    // Creates the object for the client, as DSMgr::DSCreateObj; an edit copy made is noted, so that
    // DeleteEditCopies looks for them again.
    bool CreateObject(int32_t handle, const std::string& owner, DSObjectInfo& info)
    {
        if (CModelNames::IsEditCopyName(info.objectName))
            store.editCopiesMayExist_ = true;
        return handle >= 0 && manager.DSCreateObj(handle, false, owner, info);
    }

    // The store's folder as its container lies in it.
    std::string StoreFolder(const std::string& root) const { return (LocalStoreRoot(root) / StoreName()).string(); }
    // The store's name, which is also its container's in the copy's folder.
    std::string StoreName() const { return store.storeName_.empty() ? kStoreName : store.storeName_; }

    CTsxDataStore& store;
    // The safety copy kept by what changed. Before the manager, which tells the keeper's change
    // log every commit of its stores until it goes.
    DSCopyKeeper copyKeeper;
    DSMgr manager;
    // What EnumerateObjects walks: the object list as its last start -1 fetched it.
    std::vector<DSObjectInfo> enumeration;
    size_t enumerationPos = 0;
};

// The front end's lock; its declaration in TsxDataStore.h says what it does.
class CTsxDataStore::Lock {
public:
    explicit Lock(const CTsxDataStore& store) : store_(store)
    {
        store_.mutex_.lock();
        ++store_.lockDepth_;
    }
    ~Lock()
    {
        std::vector<std::string> messages;
        if (--store_.lockDepth_ == 0)
            messages.swap(store_.deferredMessages_);
        store_.mutex_.unlock();
        for (const std::string& text : messages)
            velk::ShowMessage(text, velk::MB_OK);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    const CTsxDataStore& store_;
};
