#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "panels/framework/DeletionReach.h"

class CQX7Editor;

// What the panels of one deletion replay share, made once for all of them: the controller's
// configuration as the document keeps it read (a replay writes panels only, so every panel would
// read the same), and what a family works out from its catalogues, one value of each type, made
// when the family's first panel asks for it. The replay's panels run one after the other on the
// user-interface thread. A panel whose stored configuration the deletions cannot reach
// (CDeletionReach) is passed over: no editor is made for it.
class CDeletionReplay {
public:
    explicit CDeletionReplay(std::shared_ptr<const CQX7Editor> controller = nullptr)
        : controller_(std::move(controller))
    {
    }

    // Null when the configuration has no controller: each panel then reads its own.
    const std::shared_ptr<const CQX7Editor>& Controller() const { return controller_; }

    // What the deletions reach, over the controller's catalogue; without it every panel is read.
    void SetReach(CDeletionReach reach) { reach_.emplace(std::move(reach)); }
    // Whether the panel whose stored configuration this is has to be read and replayed.
    bool MayChange(std::string_view stored) const { return !reach_ || reach_->Reaches(stored); }
    // The reach; none when every panel is replayed.
    const CDeletionReach* Reach() const { return reach_ ? &*reach_ : nullptr; }

    // The replay's value of that type, made (value-initialised) when first asked.
    template <class Shared>
    Shared& Kept()
    {
        std::shared_ptr<void>& kept = kept_[std::type_index(typeid(Shared))];
        if (!kept)
            kept = std::make_shared<Shared>();
        return *static_cast<Shared*>(kept.get());
    }

private:
    std::shared_ptr<const CQX7Editor> controller_;
    std::optional<CDeletionReach> reach_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> kept_;
};
