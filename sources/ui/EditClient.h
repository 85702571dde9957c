// A control that owns an editable field and lets EditControlManager open the
// edit box over it. Every operation has an empty default, so a control
// overrides only what it follows.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>

class EditClient {
public:
    virtual ~EditClient() = default;

    // The edit box is open over the field.
    virtual void OnEditBegun() {}
    // The box's text changed; kind is what the client gave BeginEdit.
    virtual void OnEditTextChanged(uint32_t /*kind*/, const std::u16string& /*text*/) {}
    // The input panel covers the field: it should move up by -dy (dy is
    // negative); editAreaBottom is the edit area's bottom before the move.
    virtual void OnEditShift(int /*dy*/, int /*editAreaBottom*/) {}
    // The box is gone; the field shows its own text again.
    virtual void OnEditEnded() {}
    // The box grew or shrank to this rectangle (host client coordinates).
    virtual void OnEditRectChanged(const RECT& /*rect*/) {}
    virtual void OnInputPanelShown(bool /*shown*/) {}
};
