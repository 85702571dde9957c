/*
 * Opens the root's page when the window is made, and takes the pages down before the tree they
 * refer to. Skin previews are loaded on demand into one AppSkin, separate from the tree.
 */
#include "screens/settings/SettingsWindow.h"

#include "app/AppFolders.h"
#include "app/Resources.h"
#include "platform/base/wstring.h"
#include "screens/settings/OptionItem.h"
#include "screens/settings/OptionPageWindow.h"
#include "ui/AppSkin.h"

namespace {

bool SameFileName(std::u16string_view left, std::u16string_view right)
{
    return platform::EqualsNoCase(left, right);
}

} // namespace

// The page gets a reference into the tree, so root_ has to be filled by the initializer list
// before the body runs.
SettingsWindow::SettingsWindow(std::unique_ptr<OptionItem> root)
    : ContainerPanel(kElementId), InstanceSlot(this), root_(std::move(root))
{
    PushPage(std::make_unique<OptionPageWindow>(*this, *root_, nullptr));
}

SettingsWindow::~SettingsWindow()
{
    // The pages hold on to the tree's items until they are gone.
    while (childCount() > 0)
        RemoveChild(child(childCount() - 1));
    root_.reset();
    previewSkin_.reset();
}

const BitmapImage* SettingsWindow::FindSkinPreview(std::u16string_view name)
{
    if (name.empty())
        return nullptr;
    // Made at the first request and reused, so each later load replaces the skin that an earlier
    // picture came from.
    if (!previewSkin_)
        previewSkin_ = std::make_unique<AppSkin>();
    const std::u16string folder = GetAppFolder(kSkinsFolder);
    // A skin that is missing would be replaced by the first usable one.
    if (!previewSkin_->Load(folder, kSkinFileExtension, name) ||
        !SameFileName(previewSkin_->GetFileName(), std::u16string(name) + u"." + kSkinFileExtension) ||
        previewSkin_->version() < kPreviewVersion || !previewSkin_->HasImage(SkinImageId::SkinPreview))
        return nullptr;
    return previewSkin_->GetImage(SkinImageId::SkinPreview);
}
