/*
 * Serves registry calls from a tree in memory and writes that tree to the store file after
 * changes. A call on a key takes mutex_, has Find walk from top_ to the node its path names, and
 * works on from the Location the walk leaves. A change is made in the tree and saved, then handed
 * to Tell together with the watches that ValueChanged or SubtreeDeleted picked while the mutex was
 * held. Where both locks are needed, mutex_ is taken before tellMutex_, and callbacks run under
 * the second alone.
 */
#include "platform/device/local/LocalRegistry.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <ranges>
#include <vector>

namespace platform {

namespace {

bool IsRootName(std::u16string_view name)
{
    return std::ranges::any_of(kRegistryRootNames,
                               [&](std::u16string_view root) { return EqualsNoCase(name, root); });
}

// Drops what the top holds besides the roots, which no registry writes: false
// when there was any, and the store counts as damaged.
bool KeepOnlyRoots(RegistryNode& top)
{
    // Gathered first and removed afterwards, since removing a child inside the loop would change
    // the list being walked. After the removals only the number of pointers is used; they must not
    // be followed.
    std::vector<const RegistryNode*> strays;
    for (const auto& child : top.children()) {
        if (!IsRootName(child->name()))
            strays.push_back(child.get());
    }
    for (const RegistryNode* stray : strays)
        top.RemoveChild(*stray);
    return strays.empty();
}

// True when names starts with the names of path.
bool StartsWithPath(const std::vector<std::u16string>& names, std::u16string_view path)
{
    const auto pathNames = SplitKeyPath(path);
    // A path deeper than names cannot be their start. Names A, B, C start with "a\b" and "a\b\c",
    // but not with "a\b\c\d".
    return names.size() >= pathNames.size() &&
           std::ranges::equal(
               pathNames, names | std::views::take(pathNames.size()),
               [](std::u16string_view a, std::u16string_view b) { return EqualsNoCase(a, b); });
}

} // namespace

uint64_t NewRegistryWatchId()
{
    // Starts at 1, so 0 is not the first id handed out. It is atomic because Watch draws its id
    // before taking mutex_.
    static std::atomic<uint64_t> next = 1;
    return next++;
}

void LocalRegistry::Location::Enter(RegistryNode& child)
{
    parent = node;
    node = &child;
    // The root's name goes in without a separator. The node's own spelling is used, not the
    // caller's. After HKEY_LOCAL_MACHINE, System and State, depth is 3.
    if (!path.empty())
        path += u'\\';
    path += child.name();
    ++depth;
}

LocalRegistry::LocalRegistry(std::filesystem::path storeFile) : file_(std::move(storeFile))
{
    RegistryFile::Contents contents = file_.Load();
    top_ = std::move(contents.top);
    // KeepOnlyRoots stands on the left so that it runs even when the file came back incomplete.
    // The other way round, && would skip it and the strays would stay in the tree.
    const bool whole = KeepOnlyRoots(*top_) && contents.whole;
    for (const std::u16string_view root : kRegistryRootNames) {
        if (!top_->FindChild(root))
            top_->AddChild(std::make_unique<RegistryNode>(std::u16string(root)));
    }
    if (whole)
        return;
    // The copy has to be made before Save writes to the same file, and saving_ set before it too,
    // since it decides whether Save writes at all.
    recovery_ = {.damaged = true, .keptCopy = file_.KeepCopy()};
    saving_ = !recovery_.keptCopy.empty();
    Save();
}

LONG LocalRegistry::Find(const RegistryKey& key, Location& at) const
{
    const auto names = SplitKeyPath(key.path);
    if (names.empty())
        return ERROR_INVALID_HANDLE;
    at = {};
    at.node = top_.get();
    for (const std::u16string_view name : names) {
        RegistryNode* child = at.node->FindChild(name);
        // A miss at depth 0 is an unknown root, as the constructor put every known one in. Further
        // down, a key with a serial was opened earlier and has since gone, while one without is
        // just a path that does not exist.
        if (!child && at.depth == 0)
            return ERROR_INVALID_HANDLE;
        if (!child)
            return key.serial ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
        at.Enter(*child);
    }
    // A node at the right path with another serial is not the key the caller opened. A serial of 0
    // skips the test.
    if (key.serial && at.node->serial() != key.serial)
        return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

LONG LocalRegistry::Descend(Location& at, std::u16string_view subKey)
{
    for (const std::u16string_view name : SplitKeyPath(subKey)) {
        RegistryNode* child = at.node->FindChild(name);
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        at.Enter(*child);
    }
    return ERROR_SUCCESS;
}

void LocalRegistry::Save() const
{
    if (saving_)
        file_.Save(*top_);
}

std::vector<LocalRegistry::Change>
LocalRegistry::ValueChanged(const Location& at, std::u16string_view name,
                            const std::optional<RegistryValue>& value) const
{
    std::vector<Change> changes;
    for (const WatchEntry& watch : watches_) {
        // StartsWithPath alone would also accept watches on keys below this one; with equal depth
        // it comes down to the same key.
        if (watch.keyNames.size() == at.depth && EqualsNoCase(watch.valueName, name) &&
            StartsWithPath(watch.keyNames, at.path))
            changes.push_back({watch.callback, value});
    }
    return changes;
}

std::vector<LocalRegistry::Change> LocalRegistry::SubtreeDeleted(const Location& at) const
{
    std::vector<Change> changes;
    for (const WatchEntry& watch : watches_) {
        if (!StartsWithPath(watch.keyNames, at.path))
            continue;
        const RegistryNode* node = at.node;
        // The first at.depth names already match at.path, so the walk goes on from at.node. For a
        // key at depth 2 and a watch on one at depth 4, it looks up keyNames[2], then keyNames[3],
        // and stops at the first one missing.
        for (size_t i = at.depth; node && i < watch.keyNames.size(); ++i)
            node = node->FindChild(watch.keyNames[i]);
        if (node && node->FindValue(watch.valueName))
            changes.push_back({watch.callback, std::nullopt});
    }
    return changes;
}

void LocalRegistry::Tell(std::unique_lock<std::mutex> treeLock, std::vector<Change> changes)
{
    // Returning here still frees the tree's lock: treeLock belongs to this call and unlocks when
    // it goes.
    if (changes.empty())
        return;
    std::lock_guard telling(tellMutex_);
    treeLock.unlock();
    for (const Change& change : changes)
        (*change.callback)(change.value);
}

LONG LocalRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                              bool& created)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(base, at))
        return status;
    const auto names = SplitKeyPath(subKey);
    // Checked before anything is added, so that a path too deep leaves no half-made keys behind.
    if (at.depth + names.size() > kMaxKeyPathNames)
        return ERROR_INVALID_PARAMETER;
    bool made = false;
    for (const std::u16string_view name : names) {
        RegistryNode* child = at.node->FindChild(name);
        // Once one name is missing, the names after it are looked up in a new node and are missing
        // too. The last made therefore tells whether anything was added; with no names it stays
        // false and the base key itself is returned.
        made = !child;
        if (made)
            child = &at.node->AddChild(std::make_unique<RegistryNode>(std::u16string(name)));
        at.Enter(*child);
    }
    if (made)
        Save();
    key = {std::move(at.path), at.node->serial()};
    created = made;
    return ERROR_SUCCESS;
}

LONG LocalRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(base, at))
        return status;
    if (const LONG status = Descend(at, subKey))
        return status;
    key = {std::move(at.path), at.node->serial()};
    return ERROR_SUCCESS;
}

LONG LocalRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    std::unique_lock lock(mutex_);
    Location at;
    if (const LONG status = Find(base, at))
        return status;
    if (const LONG status = Descend(at, subKey))
        return status;
    // A root is at depth 1 and stays; a key directly beneath it, at depth 2, may go.
    if (at.depth < 2)
        return ERROR_ACCESS_DENIED;
    // SubtreeDeleted walks the nodes about to go, so it must run before RemoveChild. at.node is
    // not to be used after that.
    auto changes = SubtreeDeleted(at);
    at.parent->RemoveChild(*at.node);
    Save();
    Tell(std::move(lock), std::move(changes));
    return ERROR_SUCCESS;
}

LONG LocalRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    const RegistryValue* found = at.node->FindValue(name);
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    value = *found;
    return ERROR_SUCCESS;
}

LONG LocalRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    std::unique_lock lock(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    const RegistryValue* old = at.node->FindValue(name);
    // Compared before the write, as old points into the node being changed. An equal value is
    // still saved, but no watch is told.
    const bool changed = !old || *old != value;
    at.node->SetValue(name, value);
    Save();
    // Moving the lock does not release it, so ValueChanged runs under the mutex whichever argument
    // is made first.
    if (changed)
        Tell(std::move(lock), ValueChanged(at, name, value));
    return ERROR_SUCCESS;
}

LONG LocalRegistry::SetValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values)
{
    return ChangeValues(key, values, {});
}

// The store is written once for all of them, and each watch told of each
// change in the order the values were deleted and set.
LONG LocalRegistry::ChangeValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values,
                                 const std::vector<std::u16string>& deletedNames)
{
    std::unique_lock lock(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    std::vector<Change> changes;
    // Deletes go first, so a name in both lists ends up set, and its watches hear of the loss
    // before the new value. Names not there are passed over, where DeleteValue reports
    // ERROR_FILE_NOT_FOUND.
    for (const std::u16string& name : deletedNames) {
        if (at.node->RemoveValue(name))
            std::ranges::move(ValueChanged(at, name, std::nullopt), std::back_inserter(changes));
    }
    for (const NamedRegistryValue& named : values) {
        const RegistryValue* old = at.node->FindValue(named.name);
        const bool changed = !old || *old != named.value;
        at.node->SetValue(named.name, named.value);
        if (changed)
            std::ranges::move(ValueChanged(at, named.name, named.value), std::back_inserter(changes));
    }
    Save();
    Tell(std::move(lock), std::move(changes));
    return ERROR_SUCCESS;
}

LONG LocalRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    std::unique_lock lock(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    if (!at.node->RemoveValue(name))
        return ERROR_FILE_NOT_FOUND;
    Save();
    Tell(std::move(lock), ValueChanged(at, name, std::nullopt));
    return ERROR_SUCCESS;
}

LONG LocalRegistry::EnumValues(const RegistryKey& key, std::vector<NamedRegistryValue>& values)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    values.clear();
    for (const auto& stored : at.node->values())
        values.push_back({stored.name, stored.value});
    return ERROR_SUCCESS;
}

LONG LocalRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name, RegistryValue& value)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    const auto& values = at.node->values();
    // The index is a position in the list as it stands now. Nothing is held between calls, so
    // changes made meanwhile can shift what an index finds.
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    name = values[index].name;
    value = values[index].value;
    return ERROR_SUCCESS;
}

LONG LocalRegistry::EnumKey(const RegistryKey& key, DWORD index, std::u16string& name)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    const auto& children = at.node->children();
    if (index >= children.size())
        return ERROR_NO_MORE_ITEMS;
    name = children[index]->name();
    return ERROR_SUCCESS;
}

LONG LocalRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    std::lock_guard guard(mutex_);
    Location at;
    if (const LONG status = Find(key, at))
        return status;
    // Name lengths count UTF-16 units without a terminator, value lengths count bytes: a REG_DWORD
    // named "Vol" gives 3 and 4.
    RegistryKeyInfo result{.subKeys = DWORD(at.node->children().size()),
                           .values = DWORD(at.node->values().size())};
    for (const auto& child : at.node->children())
        result.maxSubKeyLength = std::max(result.maxSubKeyLength, DWORD(child->name().size()));
    for (const auto& [valueName, value] : at.node->values()) {
        result.maxValueNameLength = std::max(result.maxValueNameLength, DWORD(valueName.size()));
        result.maxValueLength = std::max(result.maxValueLength, DWORD(value.data.size()));
    }
    info = result;
    return ERROR_SUCCESS;
}

LONG LocalRegistry::Watch(std::u16string_view keyPath, std::u16string_view valueName,
                          RegistryWatchCallback callback, uint64_t& watch)
{
    const auto names = SplitKeyPath(keyPath);
    // Only the root is checked. The rest of the path may be created later, and ValueChanged then
    // finds the watch by its names.
    if (names.empty() || !IsRootName(names.front()))
        return ERROR_INVALID_HANDLE;
    if (names.size() > kMaxKeyPathNames || !callback)
        return ERROR_INVALID_PARAMETER;
    // The strings are copied because the entry outlives the caller's views. The callback is shared
    // so that a Change already gathered can run it after Unwatch has erased the entry.
    WatchEntry entry{.id = NewRegistryWatchId(),
                     .keyNames = std::vector<std::u16string>(names.begin(), names.end()),
                     .valueName = std::u16string(valueName),
                     .callback = std::make_shared<const RegistryWatchCallback>(std::move(callback))};
    const uint64_t id = entry.id;
    std::lock_guard guard(mutex_);
    watches_.push_back(std::move(entry));
    watch = id;
    return ERROR_SUCCESS;
}

// Must not be called from a watch callback: Tell holds tellMutex_ while callbacks run, and this
// call waits for that same mutex.
void LocalRegistry::Unwatch(uint64_t watch)
{
    {
        std::lock_guard guard(mutex_);
        std::erase_if(watches_, [&](const WatchEntry& entry) { return entry.id == watch; });
    }
    // A change whose watches were gathered before the erase is told under
    // this lock; once it is free, the callback has run for the last time.
    std::lock_guard told(tellMutex_);
}

} // namespace platform
