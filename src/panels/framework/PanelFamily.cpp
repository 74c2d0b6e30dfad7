#include "panels/framework/PanelFamily.h"

#include <algorithm>
#include <map>

#include "controller/EditSessions.h"
#include "panels/framework/PanelEditorContext.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/framework/RlpEditor.h"
#include "store/TsxDataStore.h"

CPanelFamilyRegistrar::CPanelFamilyRegistrar(PanelEditorContext context, CTsxDataStore& store,
                                             CRefreshTable& refreshes, HostEditor hostEditor)
    : context_(std::make_unique<const PanelEditorContext>(std::move(context))),
      store_(store),
      refreshes_(refreshes),
      hostEditor_(std::move(hostEditor))
{
}

CPanelFamilyRegistrar::~CPanelFamilyRegistrar() = default;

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
    // The editor on screen of each class, which keeps the bases of the tabs it serves when the
    // document's sessions are not given.
    std::map<std::string, CRlpEditor*> onScreen;
    for (auto& [editorClass, editor] : hosted) {
        hostedClasses_.insert(editorClass);
        if (hostEditor_) {
            onScreen[editorClass] = editor.get();
            hostEditor_(editorClass, std::move(editor));
        }
    }

    // Each replay works on a new editor of the device's own model: one panel's state never
    // reaches another's file, and the editor on screen is left alone but for its tab's base,
    // which takes the deletion as the stored panel and the tab's edit copy do.
    for (const CModelNames::Row* row : rows) {
        const auto tab = onScreen.find(std::string(row->editorClass));
        store_.SetPanelReplay(std::string(row->model),
                              [make = family.make, row, context = *context_,
                               tabEditor = tab == onScreen.end() ? nullptr : tab->second](const std::string& deviceName) {
                                  std::unique_ptr<CRlpEditor> editor = make(*row, context);
                                  if (!editor || context.store == nullptr)
                                      return;
                                  std::string before;
                                  context.store->ReadDeviceData(deviceName, before);
                                  editor->ApplyDeviceDeletions(deviceName);
                                  std::string after;
                                  context.store->ReadDeviceData(deviceName, after);
                                  if (after == before || CModelNames::IsEditCopyName(deviceName))
                                      return;
                                  context.store->ChangeNotes().Note(deviceName, context.store->DescribeDeletions());
                                  // The tab's session, the document's or else the tab editor's own.
                                  if (context.editSessions) {
                                      if (CEditSession* session = context.editSessions->Find(deviceName))
                                          session->TakeReplayedBase(before, after, context.store->ChangeNotes().Mark());
                                  } else if (tabEditor) {
                                      tabEditor->TakeReplayedBase(deviceName, before, after);
                                  }
                              });
    }
    refreshes_.Register(family.kind, std::make_shared<CPanelRefresher>(family.make, *context_));
    return static_cast<int>(rows.size());
}
