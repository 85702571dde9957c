// The font chooser's preview: the face name and the size written in the font
// itself. A press on it opens the choice of faces.
#pragma once

#include "platform/gdi/gdi.h"
#include "ui/Button.h"

class FontPreviewButton : public Button {
public:
    class Listener {
    public:
        virtual void OnPreviewPressed() = 0;

    protected:
        ~Listener() = default;
    };

    static constexpr uint32_t kFirstDelayMs = 700;
    static constexpr uint32_t kRepeatMs = 10;

    FontPreviewButton(int id, Listener& listener);

    const LOGFONTW& logfont() const { return logfont_; }
    void SetLogfont(const LOGFONTW& logfont);
    // "size, face" as the preview writes it.
    std::u16string Text() const;
    // Pressed, held or just clicked.
    bool looksPressed() const;

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    Listener& listener_;
    LOGFONTW logfont_{};
};
