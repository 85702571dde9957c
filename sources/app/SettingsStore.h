// The registry-backed base of the program's settings: where they live and
// their version, a changed flag, the on/off flags, the fonts, the language
// file and the file chooser's last folders. The derived class adds its own
// options through LoadOptions and SaveOptions.
//
// Two programs (the main program and the Today plug-in) keep their own copy of
// the settings and save them to the same key. A save therefore writes only the
// values this copy changed since it loaded or last saved, so that values
// another program saved meanwhile stay as it wrote them; a key that holds no
// settings of this version yet gets every value. A damaged version (not a
// 4-byte number) still counts as this version: its values are read, and the
// next save writes the version again with what this copy changed. Under a
// missing or other version number every value that can be read is read as
// well, and the next save writes them all under this version.
#pragma once

#include "app/SettingsWriter.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr DWORD kSettingsVersion = 9;

class SettingsStore {
public:
    SettingsStore(size_t fontSlots, size_t flagCount);
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Always true: whatever cannot be read keeps its default.
    bool Load(std::u16string_view keyPath, std::u16string_view subkey);
    void Save();

    bool changed() const { return changed_; }

    bool GetFlag(size_t id) const;
    // True when the value differed and was stored.
    bool SetFlag(size_t id, bool value);

    void SetFont(size_t id, const LOGFONTW& font);
    // The font of a slot, made on first use and kept until its record changes.
    HFONT GetFont(size_t id);
    const std::map<size_t, LOGFONTW>& fonts() const { return fonts_; }

    // Loads the file of the language folder; false, changing nothing but the
    // language table, when it is missing or could not be read whole.
    bool SelectLanguage(std::u16string_view fileName);
    // The system UI language's file, else "1033.lng".
    void SelectSystemLanguage();
    const std::u16string& languageFile() const { return languageFile_; }
    // Display name -> file name of the language files, ordered by display name;
    // current gets the display name of the selected file.
    void ListLanguages(std::map<std::u16string, std::u16string>& languages, std::u16string& current);

    void SetExplorerFolder(size_t index, std::u16string_view path);
    std::u16string& GetExplorerFolder(size_t index);

    virtual bool GetDefaultFlag(size_t id) const = 0;
    virtual LOGFONTW GetDefaultFont(size_t id) const = 0;
    // The text naming a font slot on the settings screens; empty for none.
    virtual std::u16string GetFontLabel(size_t id) const { return {}; }

protected:
    virtual void ResetDefaults() = 0;
    // Reads the derived values from the open options key.
    virtual void LoadOptions(HKEY options) = 0;
    virtual void SaveOptions(SettingsWriter& writer) = 0;

    void MarkChanged() { changed_ = true; }

    template <typename T> bool Assign(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        changed_ = true;
        return true;
    }

private:
    void CollectValues(SettingsWriter& writer);
    void RememberSaved(const SettingsWriter& writer);
    bool WasSaved(const SettingsValue& value) const;
    SettingsValue MergedFlags(HKEY options, const SettingsValue& ours) const;
    // True when the stored version was damaged (not a 4-byte number).
    bool ReadStoredValues(HKEY options);

    bool changed_ = false;
    DWORD version_ = kSettingsVersion;
    std::u16string keyPath_;
    std::u16string subkey_;
    std::u16string languageFile_;
    std::vector<HFONT> fontHandles_;
    std::map<size_t, LOGFONTW> fonts_;
    std::vector<BYTE> flags_;
    std::vector<std::u16string> languageFiles_;
    std::vector<std::u16string> explorerFolders_;
    // This copy's values as they stood when it last loaded or saved; a save
    // writes those that differ from them, or all while the key holds no
    // settings of this version.
    std::map<std::pair<std::u16string, std::u16string>, SettingsValue> saved_;
    bool keyHoldsSettings_ = false;
};
