/*
 * Pairs each root with its safety copy folder and hands both to the store this object was given,
 * so callers name only the root. Beside that forwarding it keeps two maps of damage by root.
 * SetCopyDamage and a matching TakeCopySeal fill the first, SealCopy passes its entry on to the
 * seal, and MarkCopyEqual clears it. SetFoundAtOpen fills the second, which stays until the same
 * root is set again.
 */
#include "app/document/DocumentStore.h"

#include "app/document/DocPaths.h"

namespace fs = std::filesystem;

namespace velk {

namespace {

// Opens the store for reading and writing, made when missing.
constexpr int kStoreOpenMode = 3;

}  // namespace

void DocumentStore::CloseStore()
{
    store_.CloseStore();
    store_.CloseClient();
}

void DocumentStore::CloseStoreToReplace()
{
    store_.CloseStoreToReplace();
    store_.CloseClient();
}

void DocumentStore::OpenStore(const std::string& root)
{
    store_.OpenStore(root, CTsxDataStore::kStoreName, kStoreOpenMode);
}

fs::path DocumentStore::SafetyCopyOf(const std::string& root)
{
    return LocalPath(root) / kSafetyCopyName;
}

std::string DocumentStore::KeyOf(const std::string& root)
{
    // Spellings of one folder must share a key: "/data/./plant//" normalises to "/data/plant/",
    // and the loop then leaves "/data/plant". The size test keeps the root "/" from becoming
    // empty. Links are not resolved by the normalising.
    std::string key = LocalPath(root).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

bool DocumentStore::MarkCopyEqual(const std::string& root)
{
    // Dropped whether or not the marking below succeeds.
    damage_.erase(KeyOf(root));
    return store_.MarkCopyEqual(root, SafetyCopyOf(root));
}

DSDamage DocumentStore::CopyDamage(const std::string& root)
{
    // Looked up with find, as operator[] would add an entry, and SealCopy would then pass on a
    // damage nobody recorded.
    const auto found = damage_.find(KeyOf(root));
    return found == damage_.end() ? DSDamage() : found->second;
}

DSDamage DocumentStore::FoundAtOpen(const std::string& root)
{
    const auto found = foundAtOpen_.find(KeyOf(root));
    return found == foundAtOpen_.end() ? DSDamage() : found->second;
}

void DocumentStore::SetFoundAtOpen(const std::string& root, const DSDamage& damage)
{
    foundAtOpen_[KeyOf(root)] = damage;
}

void DocumentStore::SetCopyDamage(const std::string& root, const DSDamage& damage)
{
    store_.SetCopyDamage(root, SafetyCopyOf(root), damage);
    damage_[KeyOf(root)] = damage;
}

bool DocumentStore::IsCopyEqual(const std::string& root)
{
    return store_.IsCopyEqual(root, SafetyCopyOf(root));
}

bool DocumentStore::CopyVouched(const std::string& root)
{
    return store_.CopyVouched(root, SafetyCopyOf(root));
}

bool DocumentStore::CopyReadEqual(const std::string& root)
{
    return store_.CopyReadEqual(root, SafetyCopyOf(root));
}

bool DocumentStore::UpdateCopy(const std::string& root, const std::string* document,
                                        const SavePermit& permit)
{
    // A refusal ends here with the copy untouched, so false means either refused or failed.
    return permit.Allows("The commit over the safety copy", SafetyCopyOf(root)) &&
           store_.UpdateCopy(root, SafetyCopyOf(root), document);
}

bool DocumentStore::RevertToCopy(const std::string& root, const SavePermit& permit)
{
    // The permit is asked for the store, since that is what the revert overwrites.
    return permit.Allows("The revert of the datastore", LocalPath(root) / kStoreName) &&
           store_.RevertToCopy(root, SafetyCopyOf(root));
}

CTsxDataStore::CopySealed DocumentStore::SealCopy(const std::string& root)
{
    // What this object knows of the root's two is what goes: the keeper follows one root at a time.
    const auto known = damage_.find(KeyOf(root));
    // A null pointer says nothing is known of the two, which is not the same as a recorded damage.
    return store_.SealCopy(root, SafetyCopyOf(root), known == damage_.end() ? nullptr : &known->second);
}

CTsxDataStore::CopySeal DocumentStore::TakeCopySeal(const std::string& root, bool leaveOnDisk)
{
    const CTsxDataStore::CopySeal seal = store_.TakeCopySeal(root, SafetyCopyOf(root), leaveOnDisk);
    // A seal that matches brings back what the two were sealed failing; any other leaves nothing known.
    if (seal == CTsxDataStore::CopySeal::Matches)
        damage_[KeyOf(root)] = store_.CopyDamage(root, SafetyCopyOf(root));
    else
        damage_.erase(KeyOf(root));
    return seal;
}

// False means only that a permitted removal failed.
bool DocumentStore::DiscardCopy(const std::string& root, const SavePermit& permit)
{
    // Refused, it is done: the copy stays, and the caller removes nothing in its place.
    return !permit.Allows("The removal of the safety copy", SafetyCopyOf(root)) ||
           store_.DiscardCopy(SafetyCopyOf(root));
}

std::vector<fs::path> DocumentStore::FinishLeftJournals(const std::string& root)
{
    // Callers match these folders by their last name, and an empty list means no journal was
    // replayed.
    std::vector<fs::path> replayed;
    store_.FinishLeftJournals(root, SafetyCopyOf(root), &replayed);
    return replayed;
}

}  // namespace velk
