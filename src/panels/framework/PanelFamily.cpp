#include "panels/framework/PanelFamily.h"

#include <algorithm>
#include <vector>

#include "controller/EditSessions.h"
#include "controller/QX7Editor.h"
#include "model/EditMessage.h"
#include "panels/framework/DeletionReplay.h"
#include "panels/framework/PanelEditorContext.h"
#include "panels/framework/PanelNameIndex.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/framework/RlpEditor.h"
#include "store/TsxDataStore.h"

// A replay writes panels only, and holds the store meanwhile: the controller's configuration
// its first step reads is the one every later step of the same replay would read, and so is
// what the families work out from its catalogues.
struct CPanelFamilyRegistrar::ReplayController {
    uint64_t run = 0;
    std::unique_ptr<CDeletionReplay> replay;
    std::shared_ptr<CPanelNameIndex> index;
    CPanelNameIndex::Found found;  // the replay's, in the index

    CDeletionReplay& For(CTsxDataStore& store, const EditorContext& context)
    {
        if (const uint64_t now = store.EditReplayRun(); now != run || !replay) {
            run = now;
            const CQX7Editor reader(context);
            const std::string name = reader.FindControllerName();
            replay = std::make_unique<CDeletionReplay>(name.empty() ? nullptr : reader.SharedStoredModel(name));
            if (replay->Controller() && !store.ReplaysEveryPanel())
                replay->SetReach(CDeletionReach(Deletions(store), *replay->Controller()));
            found = {};
        }
        return *replay;
    }

    // Whether the replay has to load the device's panel: not where its stored configuration is
    // empty (never stored) or the deletions cannot reach it.
    bool MayChange(CTsxDataStore& store, const EditorContext& context, const std::string& deviceName)
    {
        const CDeletionReplay& replay = For(store, context);
        if (index && replay.Reach())
            return index->MayChange(deviceName, *replay.Reach(), found);
        std::string stored;
        if (store.ReadDeviceData(deviceName, stored) != 1)
            return true;
        return !stored.empty() && replay.MayChange(stored);
    }

    static std::vector<edit_message> Deletions(const CTsxDataStore& store)
    {
        std::vector<edit_message> deletions(static_cast<size_t>(std::max(store.GetEditMessageCount(1), 0)));
        for (size_t i = 0; i < deletions.size(); ++i)
            store.GetEditMessage(1, static_cast<int>(i), deletions[i]);
        return deletions;
    }
};

CPanelFamilyRegistrar::CPanelFamilyRegistrar(PanelEditorContext context, CTsxDataStore& store,
                                             CRefreshTable& refreshes, HostEditor hostEditor)
    : context_(std::make_unique<const PanelEditorContext>(std::move(context))),
      store_(store),
      refreshes_(refreshes),
      hostEditor_(std::move(hostEditor)),
      replayController_(std::make_shared<ReplayController>())
{
}

CPanelFamilyRegistrar::~CPanelFamilyRegistrar() = default;

void CPanelFamilyRegistrar::SetNameIndex(std::shared_ptr<CPanelNameIndex> index)
{
    replayController_->index = std::move(index);
}

int CPanelFamilyRegistrar::RegisterPanelFamily(const PanelFamily& family)
{
    std::vector<const CModelNames::Row*> rows;
    for (const CModelNames::Row& row : CModelNames::Rows())
        if (row.editor == family.kind && CModelNames::IsPanelModel(row.model))
            rows.push_back(&row);
    if (!family.make || rows.empty())
        return 0;

    // The working view's objects first, one a class: a row the factory cannot make stops the
    // family before anything of it is registered.
    std::vector<std::pair<std::string, std::unique_ptr<CRlpEditor>>> hosted;
    for (const CModelNames::Row* row : rows) {
        std::unique_ptr<CRlpEditor> editor = family.make(*row, *context_);
        if (!editor)
            return 0;
        const std::string editorClass(row->editorClass);
        const bool firstOfClass = hostedClasses_.count(editorClass) == 0 &&
                                  std::none_of(hosted.begin(), hosted.end(),
                                               [&](const auto& entry) { return entry.first == editorClass; });
        if (firstOfClass)
            hosted.emplace_back(editorClass, std::move(editor));
    }
    for (auto& [editorClass, editor] : hosted) {
        hostedClasses_.insert(editorClass);
        if (hostEditor_)
            hostEditor_(editorClass, std::move(editor));
    }

    // Each replay works on a new editor of the device's own model: one panel's state never
    // reaches another's file, and the editor on screen is left alone but for its tab's base,
    // which takes the deletion as the stored panel and the tab's edit copy do.
    for (const CModelNames::Row* row : rows) {
        store_.SetPanelReplay(std::string(row->model),
                              [make = family.make, row, context = *context_,
                               controller = replayController_](const std::string& deviceName) {
                                  if (context.store == nullptr)
                                      return;
                                  std::string before;
                                  context.store->ReadDeviceData(deviceName, before);
                                  // A panel never stored is its model's default face, which
                                  // names no device: nothing to clear, no editor to make.
                                  if (before.empty())
                                      return;
                                  std::unique_ptr<CRlpEditor> editor = make(*row, context);
                                  if (!editor)
                                      return;
                                  editor->ApplyDeviceDeletions(deviceName, &controller->For(*context.store, context));
                                  std::string after;
                                  context.store->ReadDeviceData(deviceName, after);
                                  if (after == before || CModelNames::IsEditCopyName(deviceName))
                                      return;
                                  context.store->ChangeNotes().Note(deviceName, context.store->DescribeDeletions());
                                  // The device's tab, when one is open, carries the deletion too.
                                  if (CEditSession* session =
                                          context.editSessions ? context.editSessions->Find(deviceName) : nullptr)
                                      session->TakeReplayedBase(before, after, context.store->ChangeNotes().Mark());
                              },
                              // No editor is made for a panel whose stored configuration the
                              // deletions cannot reach, nor for one never stored.
                              [context = *context_, controller = replayController_](const std::string& deviceName) {
                                  return context.store == nullptr ||
                                         controller->MayChange(*context.store, context, deviceName);
                              });
    }
    refreshes_.Register(family.kind, std::make_shared<CPanelRefresher>(family.make, *context_));
    return static_cast<int>(rows.size());
}
