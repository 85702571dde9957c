// A button of the in-call screen: an image for each of its looks (normal,
// pressed, disabled) and a label under the image, placed by a skin colour
// whose red and green bytes give the label's centre and top. The looks
// change with the calls, so they are set from outside rather than fixed at
// construction. While the touch lock suspends the button it keeps the look
// it would have and is dimmed by the in-call background colour.
#pragma once

#include "ui/Button.h"

#include <cstdint>

class CallButton : public Button {
public:
    static constexpr int32_t kNone = -1;

    struct Look {
        int32_t normal = kNone;
        int32_t pressed = kNone;
        int32_t disabled = kNone;
        // A skin colour number; kNone draws no label.
        int32_t textPosition = kNone;
        // A language string number.
        int32_t text = kNone;

        friend bool operator==(const Look&, const Look&) = default;
    };
    // A look in both orientations; landscape shows no label.
    struct Looks {
        Look portrait;
        Look landscape;
    };

    explicit CallButton(int id);
    ~CallButton() override;

    const Look& look() const { return look_; }
    // Invalidates only on a change.
    void SetLook(const Look& look);
    // The image the button shows now; kNone for none.
    int32_t CurrentImage() const;

    void Draw(Surface& surface, int x, int y) override;

private:
    void DrawLabel(Surface& surface, int x, int y, uint32_t colourSet);
    void DimLocked(Surface& surface, int x, int y, int32_t image);

    Look look_;
};
