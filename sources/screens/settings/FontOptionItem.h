// A font setting, kept as the platform's logical font record.
#pragma once

#include "platform/gdi/gdi.h"
#include "screens/settings/OptionItem.h"

class FontOptionItem : public OptionItem {
public:
    static constexpr int kPointsPerInch = 72;

    FontOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, const LOGFONTW& logfont);

    // "face, size" in points on this screen, with the names of the styles
    // that are on.
    std::u16string GetDisplayText() const override;
    // The record's 92 bytes as they are in memory.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    // The size in points on this screen, rounded half up.
    static int PointSize(const LOGFONTW& logfont);
    // Up to the terminator, or the whole field without one.
    static std::u16string_view FaceName(const LOGFONTW& logfont);

    const LOGFONTW& logfont() const { return logfont_; }
    void SetLogfont(const LOGFONTW& logfont) { logfont_ = logfont; }

private:
    LOGFONTW logfont_;
};
