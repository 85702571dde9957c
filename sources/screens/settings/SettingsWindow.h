// The settings window: a tree of option items shown as a stack of sliding
// pages, the root's page first. It owns the tree, and the skin it loads to
// preview another skin. OK closes it accepted, cancel not; its owner takes
// the edited tree from it in its answer. One is open at a time, held in the
// slot.
#pragma once

#include "app/InstanceSlot.h"
#include "ui/ContainerPanel.h"

#include <memory>
#include <string_view>

class AppSkin;
class BitmapImage;
class OptionItem;

class SettingsWindow : public ContainerPanel, public InstanceSlot<SettingsWindow> {
public:
    static constexpr int kElementId = 16;
    // A skin shows a preview from this version on, when it holds one.
    static constexpr uint32_t kPreviewVersion = 1211;

    explicit SettingsWindow(std::unique_ptr<OptionItem> root);
    ~SettingsWindow() override;

    OptionItem& root() const { return *root_; }
    // The preview picture of the skin of the name in the skins folder; null
    // when that skin cannot be loaded, is older than kPreviewVersion or has
    // no preview. The picture lives until the next call or the window's end.
    const BitmapImage* FindSkinPreview(std::u16string_view name);

private:
    std::unique_ptr<OptionItem> root_;
    std::unique_ptr<AppSkin> previewSkin_;
};
