// Elements that write every hook call into one journal, so that a test checks
// what a pass, a paint, a visibility change or a popup's life did as a
// sequence of entries. Each element may fill its rectangle with a colour when
// drawn and run an action of the test in its processing.
#pragma once

#include "ui/DirtyRegion.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Journal {
public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    // What was written since the last call.
    std::vector<std::string> Take() { return std::exchange(entries_, {}); }

private:
    std::vector<std::string> entries_;
};

class RecordingElement : public SkinElement {
public:
    RecordingElement(Journal& journal, std::string name, int id = 0, RECT rect = {})
        : SkinElement(id), journal_(journal), name_(std::move(name))
    {
        SetRect(rect);
        recording_ = true;
    }
    ~RecordingElement() override { Write(" deleted"); }

    const std::string& name() const { return name_; }
    // Filled over the element's rectangle when drawn.
    std::optional<SkinColor> fill;
    // Runs in Process after the entry is written.
    std::function<void(RecordingElement&)> onProcess;
    // Runs when a popup of this element has closed, after the entry.
    std::function<void(RecordingElement&)> onAnswer;
    // What Notify answers, after passing the code on.
    bool notifyAnswer = true;

    void OnMove(int x, int y) override { Write(" moved to " + std::to_string(x) + "," + std::to_string(y)); }
    void OnResize(int width, int height) override
    {
        Write(" resized to " + std::to_string(width) + "x" + std::to_string(height));
        SkinElement::OnResize(width, height);
    }
    bool Notify(NotifyCode code) override
    {
        Write(" notified " + std::to_string(int(code)));
        return SkinElement::Notify(code) && notifyAnswer;
    }
    void OnShow(bool shown) override
    {
        Write(shown ? " shown" : " hidden");
        SkinElement::OnShow(shown);
    }
    void OnMessageOk(SkinElement* popup) override
    {
        Write(" accepted by " + NameOf(popup));
        if (onAnswer)
            onAnswer(*this);
    }
    void OnMessageCancel(SkinElement* popup) override
    {
        Write(" cancelled by " + NameOf(popup));
        if (onAnswer)
            onAnswer(*this);
    }
    void Process() override
    {
        Write(" processed");
        if (onProcess)
            onProcess(*this);
    }
    void Draw(Surface& surface, int x, int y) override
    {
        Write(" drawn at " + std::to_string(x) + "," + std::to_string(y));
        if (fill)
            surface.FillRect(x, y, width(), height(), *fill);
    }
    void DrawForeground(Surface&, int, int) override { Write(" foreground"); }

private:
    static std::string NameOf(SkinElement* element)
    {
        const auto* recording = dynamic_cast<RecordingElement*>(element);
        return recording ? recording->name_ : "?";
    }

    void Write(const std::string& what)
    {
        // Setting up the rectangle in the constructor is not the test's
        // business.
        if (recording_)
            journal_.Add(name_ + what);
    }

    Journal& journal_;
    std::string name_;
    bool recording_ = false;
};

// The elements' class-wide state outlives a test when the tests of a program
// run in one process: each fixture starts and ends with none of it.
inline void ForgetElementState()
{
    SkinElement::SetRedrawHook(nullptr);
    SkinElement::SetSkin(nullptr);
    DirtyRegion::BeginPaint();
    SkinElement::TakeRedrawRequests();
}
