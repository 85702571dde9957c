/*
 * Turns the program's settings into a flat list of registry values and back, and compares lists to
 * decide what a save writes. Load puts defaults in the members, lets the registry overwrite what
 * it can read, then has CollectValues build the list that becomes saved_, the baseline. Save
 * builds its list through the same CollectValues, so the two can be compared value by value, and
 * sends the differences out in runs, one subkey at a time. The version goes first, since later
 * values depend on its being written. Load must run before Save, because it sets the key paths,
 * the defaults and the baseline.
 */
#include "app/SettingsStore.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/SystemUtils.h"
#include "platform/base/wstring.h"
#include "platform/locale/locale.h"
#include "platform/registry/SetRegistryValues.h"
#include "platform/registry/registry.h"

#include <cstring>

namespace {

constexpr char16_t kFontsKey[] = u"Fonts";
constexpr char16_t kExplorerKey[] = u"FileExplorer";
constexpr char16_t kVersionValue[] = u"Version";

// Compares all bytes, including those of the face name after its terminator, so two records that
// name the same font can still count as different.
bool SameRecord(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Subkeys of the options key opened during one save, each once.
class SubkeyCache {
public:
    // The options key is borrowed: Get hands it out for an empty name but it never enters keys_,
    // so the destructor leaves closing it to the caller.
    explicit SubkeyCache(HKEY options) : options_(options) {}
    ~SubkeyCache()
    {
        for (auto& [name, key] : keys_)
            CloseRegKey(key);
    }

    HKEY Get(const std::u16string& name)
    {
        if (name.empty())
            return options_;
        if (const auto it = keys_.find(name); it != keys_.end())
            return it->second;
        HKEY key = 0;
        // A failed open is not remembered, so the next run for the same subkey tries again.
        if (!OpenRegKey(options_, name, key, true))
            return 0;
        keys_.emplace(name, key);
        return key;
    }

private:
    HKEY options_;
    std::map<std::u16string, HKEY> keys_;
};

enum class StoredVersion { Missing, Damaged, Number };

// A version is a 4-byte number; any other size or type is a damaged value
// rather than another version's settings.
StoredVersion ReadVersion(HKEY options, DWORD& version)
{
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer given, the query returns only type and size, so a value of any length can be
    // judged before it is read.
    if (RegQueryValueExW(options, kVersionValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return StoredVersion::Missing;
    // Four bytes of REG_BINARY or REG_DWORD pass; a string, or a binary value of 2 bytes, is
    // damaged.
    if ((type != REG_BINARY && type != REG_DWORD) || size != sizeof version)
        return StoredVersion::Damaged;
    return ReadRegDword(options, kVersionValue, version) ? StoredVersion::Number : StoredVersion::Missing;
}

// Consecutive values of one subkey, written in one step.
class ValueRun {
public:
    explicit ValueRun(SubkeyCache& subkeys) : subkeys_(subkeys) {}

    // An empty run takes any subkey, because subkey_ then still names the run written before.
    bool Continues(const SettingsValue& value) const { return values_.empty() || value.subkey == subkey_; }
    void Add(const SettingsValue& value)
    {
        subkey_ = value.subkey;
        values_.push_back({value.name, {value.type, value.data}});
    }
    // False when the values could not be written, none of them.
    bool Write()
    {
        // The run is emptied whether or not the write worked, so the next Add starts afresh and
        // failed values do not slip into another subkey's run.
        const HKEY key = subkeys_.Get(subkey_);
        const bool written = key && platform::SetRegistryValues(key, values_) == ERROR_SUCCESS;
        values_.clear();
        return written;
    }
    bool empty() const { return values_.empty(); }

private:
    SubkeyCache& subkeys_;
    std::u16string subkey_;
    std::vector<platform::NamedRegistryValue> values_;
};

} // namespace

// Nothing resizes these two vectors later, so their sizes serve as the bounds for flag ids and
// font handles.
SettingsStore::SettingsStore(size_t fontSlots, size_t flagCount)
    : fontHandles_(fontSlots, HFONT(0)), flags_(flagCount, 0)
{
}

// The store owns the handles GetFont returned; they end with it, so callers must neither delete
// them nor use them afterwards.
SettingsStore::~SettingsStore()
{
    for (HFONT font : fontHandles_) {
        if (font)
            DeleteObject(font);
    }
}

bool SettingsStore::Load(std::u16string_view keyPath, std::u16string_view subkey)
{
    changed_ = false;
    keyPath_ = keyPath;
    subkey_ = subkey;
    version_ = kSettingsVersion;
    keyHoldsSettings_ = false;
    // The number of slots decides how many folders ReadStoredValues asks for: three slots mean
    // Expl.00 to Expl.02.
    explorerFolders_.assign(3, {});
    explorerFolders_[0] = GetAppFolder(kMediaFolder);
    explorerFolders_[1] = GetAppFolder(kMediaFolder);
    explorerFolders_[2] = GetAppFolder(kExportFolder);
    // Must come before the registry is read: a value that cannot be read leaves its member as it
    // stands, and font records are read only for the ids already in fonts_.
    ResetDefaults();

    // If either key fails to open, this and keyHoldsSettings_ both stay false, and the next save
    // writes every value.
    bool versionDamaged = false;
    HKEY application = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, keyPath_, application, true)) {
        HKEY options = 0;
        if (OpenRegKey(application, subkey_, options, false)) {
            versionDamaged = ReadStoredValues(options);
            CloseRegKey(options);
        }
        CloseRegKey(application);
    }

    // Needs the stored file name, so it follows the read. A successful selection sets changed_, so
    // changed() can be true right after Load.
    if (languageFile_.empty() || !SelectLanguage(languageFile_))
        SelectSystemLanguage();

    // The baseline is taken after the language is settled. A fallback language therefore counts as
    // already saved, and while the key holds this version's settings a save leaves the stored name
    // alone until another language is selected.
    SettingsWriter loaded;
    CollectValues(loaded);
    RememberSaved(loaded);
    // The next save mends a damaged version along with what this copy changed.
    if (versionDamaged)
        saved_.erase({std::u16string(), std::u16string(kVersionValue)});
    return true;
}

// A stored version 9 sets keyHoldsSettings_ and returns false; 8, or no version, clears it and
// returns false; a version of the wrong size or type sets it and returns true.
bool SettingsStore::ReadStoredValues(HKEY options)
{
    DWORD version = 0;
    const StoredVersion stored = ReadVersion(options, version);
    const bool damaged = stored == StoredVersion::Damaged;
    // Values under a damaged version are still this version's. Under a
    // missing or other version every value is read too, each keeping its
    // default when it cannot be: no version ever stored them in another form,
    // and a version changed by damage must not cost the settings. The next
    // save then writes them all under this version.
    keyHoldsSettings_ = damaged || (stored == StoredVersion::Number && version == kSettingsVersion);
    if (!flags_.empty())
        ReadRegBinary(options, u"Flags", flags_.data(), DWORD(flags_.size()));
    HKEY fonts = 0;
    if (OpenRegKey(options, kFontsKey, fonts, true)) {
        // The ids come from fonts_, not from the key, so a stored record for an id without an
        // entry here is ignored.
        for (auto& [id, font] : fonts_)
            ReadRegBinary(fonts, FormatString(u"Font.%02d", id), &font, sizeof font);
        CloseRegKey(fonts);
    }
    HKEY explorer = 0;
    if (OpenRegKey(options, kExplorerKey, explorer, true)) {
        for (size_t index = 0; index < explorerFolders_.size(); ++index)
            ReadRegString(explorer, FormatString(u"Expl.%02d", index), explorerFolders_[index]);
        CloseRegKey(explorer);
    }
    LoadOptions(options);
    ReadRegString(options, u"Language", languageFile_);
    return damaged;
}

// The order matters to Save: the version leads, so its result is known before other subkeys are
// written, and values of one subkey stand together, so they fit in one run.
void SettingsStore::CollectValues(SettingsWriter& writer)
{
    writer.WriteBinaryNumber({}, kVersionValue, version_);
    if (!flags_.empty())
        writer.WriteBinary({}, u"Flags", flags_.data(), DWORD(flags_.size()));
    for (const auto& [id, font] : fonts_)
        writer.WriteBinary(kFontsKey, FormatString(u"Font.%02d", id), &font, sizeof font);
    for (size_t index = 0; index < explorerFolders_.size(); ++index)
        writer.WriteString(kExplorerKey, FormatString(u"Expl.%02d", index), explorerFolders_[index]);
    SaveOptions(writer);
    writer.WriteString({}, u"Language", languageFile_);
}

void SettingsStore::RememberSaved(const SettingsWriter& writer)
{
    // Cleared first, so that a value no longer collected loses its entry. If a subkey and name
    // occur twice, the later value stays.
    saved_.clear();
    for (const SettingsValue& value : writer.values())
        saved_.insert_or_assign({value.subkey, value.name}, value);
}

// Equal means the same type and bytes as well as the same subkey and name; a value without a
// baseline entry counts as unsaved.
bool SettingsStore::WasSaved(const SettingsValue& value) const
{
    const auto it = saved_.find({value.subkey, value.name});
    return it != saved_.end() && it->second == value;
}

// The flags share one value, but each is a setting of its own: only the flags
// this copy changed replace what the registry holds now.
SettingsValue SettingsStore::MergedFlags(HKEY options, const SettingsValue& ours) const
{
    SettingsValue merged = ours;
    std::vector<BYTE> stored = ours.data;
    const auto saved = saved_.find({ours.subkey, ours.name});
    // Without a baseline of equal length, or when the registry read fails, there is nothing to
    // compare flag by flag, so this copy's flags go out whole.
    if (saved == saved_.end() || saved->second.data.size() != stored.size() ||
        !ReadRegBinary(options, ours.name, stored.data(), DWORD(stored.size())))
        return merged;
    // With baseline 0 0, ours 1 0 and the registry holding 0 1, the first flag is our change and
    // the second is not, so the result is 1 1.
    for (size_t i = 0; i < stored.size(); ++i) {
        if (ours.data[i] == saved->second.data[i])
            merged.data[i] = stored[i];
    }
    return merged;
}

void SettingsStore::Save()
{
    SettingsWriter writer;
    CollectValues(writer);

    HKEY application = 0;
    HKEY options = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, keyPath_, application, true)) {
        if (OpenRegKey(application, subkey_, options, true)) {
            SubkeyCache subkeys(options);
            ValueRun run(subkeys);
            bool versionWritten = true;
            // A run that fails writes none of its values, so a value after
            // the version in the version's run is written only with it.
            bool runHoldsVersion = false;
            // Does nothing for an empty run, so that versionWritten changes only when a run
            // holding the version was really tried.
            const auto writeRun = [&] {
                if (run.empty())
                    return;
                const bool written = run.Write();
                if (runHoldsVersion)
                    versionWritten = written;
                runHoldsVersion = false;
            };
            for (const SettingsValue& value : writer.values()) {
                // The pending run goes out before the check below, which then sees its result:
                // when Font.00 arrives, the run with Version and Flags is written first, and if
                // that fails Font.00 is skipped.
                if (!run.Continues(value))
                    writeRun();
                // The language is the one value still written after the version's run has failed.
                const bool language = value.subkey.empty() && value.name == u"Language";
                if (!versionWritten && !language)
                    continue;
                // The baseline counts only while the key holds this version's settings; otherwise
                // even unchanged values are written.
                if (keyHoldsSettings_ && WasSaved(value))
                    continue;
                const bool flags = value.subkey.empty() && value.name == u"Flags";
                run.Add(flags && keyHoldsSettings_ ? MergedFlags(options, value) : value);
                runHoldsVersion = runHoldsVersion || (value.subkey.empty() && value.name == kVersionValue);
            }
            // The last run has no following value to push it out.
            writeRun();
            // When the key held no settings of this version, the version was among the values, so
            // a failure to write it keeps this false and the next save writes everything again.
            keyHoldsSettings_ = keyHoldsSettings_ || versionWritten;
            // Remembers this copy's own flags, not the merged ones. A flag another program changed
            // thus still counts as unchanged here, and the next merge keeps the registry's value
            // again.
            RememberSaved(writer);
            CloseRegKey(options);
        }
        CloseRegKey(application);
    }
    changed_ = false;
    // The system writes registry changes to storage lazily; flushing keeps them from being lost if
    // the device stops soon after.
    RegFlushKey(HKEY_CURRENT_USER);
}

// An id past the end reads as off.
bool SettingsStore::GetFlag(size_t id) const
{
    return id < flags_.size() && flags_[id] != 0;
}

bool SettingsStore::SetFlag(size_t id, bool value)
{
    // Compares on and off, not bytes: a stored 2 is already on, so setting it to true changes
    // nothing.
    if (id >= flags_.size() || (flags_[id] != 0) == value)
        return false;
    flags_[id] = value ? 1 : 0;
    changed_ = true;
    return true;
}

void SettingsStore::SetFont(size_t id, const LOGFONTW& font)
{
    const auto it = fonts_.find(id);
    // A slot without a record is compared as a zeroed one, so setting a zeroed record there adds
    // no entry.
    const LOGFONTW stored = it == fonts_.end() ? LOGFONTW{} : it->second;
    if (SameRecord(stored, font))
        return;
    // The cached font no longer matches the record. Deleting it makes GetFont build a new one, and
    // handles callers got earlier become invalid.
    if (id < fontHandles_.size() && fontHandles_[id]) {
        DeleteObject(fontHandles_[id]);
        fontHandles_[id] = 0;
    }
    fonts_[id] = font;
    changed_ = true;
}

HFONT SettingsStore::GetFont(size_t id)
{
    if (id >= fontHandles_.size())
        return 0;
    if (!fontHandles_[id]) {
        // A slot without a record gets a zeroed one, which the next save then collects too. If
        // creation fails the handle stays 0, and the next call tries again.
        const LOGFONTW& font = fonts_.try_emplace(id, LOGFONTW{}).first->second;
        fontHandles_[id] = CreateFontIndirectW(&font);
    }
    return fontHandles_[id];
}

bool SettingsStore::SelectLanguage(std::u16string_view fileName)
{
    const std::u16string path = FormatString(u"%s\\%s", GetAppFolder(kLanguageFolder), fileName);
    if (!FileExists(path) || !LoadLanguageFile(path))
        return false;
    // Keeps only the part after the last backslash, so the stored name does not depend on where
    // the language folder is.
    languageFile_ = path.substr(path.rfind(u'\\') + 1);
    changed_ = true;
    return true;
}

void SettingsStore::SelectSystemLanguage()
{
    // System language 1031 tries "1031.lng" first. If neither file loads, languageFile_ keeps its
    // old value.
    if (!SelectLanguage(FormatString(u"%d.lng", GetSystemDefaultUILanguage())))
        SelectLanguage(u"1033.lng");
}

void SettingsStore::ListLanguages(std::map<std::u16string, std::u16string>& languages,
                                  std::u16string& current)
{
    languages.clear();
    current.clear();
    languageFiles_.clear();
    std::vector<FolderEntry> entries;
    ListFolder(GetAppFolder(kLanguageFolder), entries, u"*.lng");
    for (const FolderEntry& entry : entries) {
        if (entry.folder)
            continue;
        languageFiles_.push_back(entry.name);
        // The file name starts with the language number: "1031.lng" gives 1031, as parsing stops
        // at the dot. A name without a leading number gives 0 and is left out of the map.
        const LANGID id = LANGID(wcstol(entry.name.c_str(), nullptr, 10));
        if (id == 0)
            continue;
        const std::u16string name = GetLanguageName(id);
        if (entry.name == languageFile_)
            current = name;
        // The first file with a display name wins: if 1063.lng and 2087.lng both come out as
        // "Lithuanian", only the one listed first appears.
        languages.emplace(name, entry.name);
    }
}

void SettingsStore::SetExplorerFolder(size_t index, std::u16string_view path)
{
    GetExplorerFolder(index) = path;
}

std::u16string& SettingsStore::GetExplorerFolder(size_t index)
{
    // Grows the list on demand: index 4 with three slots makes five, slot 3 being empty. Growth
    // can move the strings, so a reference from an earlier call must not be kept across it.
    if (index >= explorerFolders_.size())
        explorerFolders_.resize(index + 1);
    return explorerFolders_[index];
}
