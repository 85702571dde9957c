// A file chosen by the user, such as a sound; the row shows the file's name.
#pragma once

#include "screens/settings/OptionItem.h"

class PathOptionItem : public OptionItem {
public:
    PathOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, std::u16string_view path);

    // The part after the last backslash; language string 160 without a
    // path.
    std::u16string GetDisplayText() const override;
    // The path as a stream string.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    const std::u16string& path() const { return path_; }
    void SetPath(std::u16string_view path) { path_ = path; }

private:
    std::u16string path_;
};
