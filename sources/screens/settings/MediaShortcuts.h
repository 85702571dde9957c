// The shortcut files the file list shows as folders. A shortcut's target
// either names a folder or is one of five words for places that depend on
// the device: the storage card, the user's music and pictures folders, the
// program's media folder and the camera.
#pragma once

#include <string>

enum class ShortcutClass { Storage = 0, Music = 1, Picture = 2, Camera = 3, Media = 4, Other = 5 };

// The shortcut file's target and arguments; both are left as they were when
// the file is missing, is no shortcut or names an empty target. Quotation
// marks are dropped; the arguments start at the first "-" after the first
// character, and the target ends one character (the separating blank)
// before it.
void ResolveShortcut(const std::u16string& shortcutPath, std::u16string& target, std::u16string& arguments);
// The whole target compared exactly: "Camera", "Storage", "Music",
// "Picture", "Media", else Other.
ShortcutClass ClassifyShortcutTarget(const std::u16string& target);
// The folder the shortcut leads to; empty for the camera, for a target that
// is no existing folder and for a place the device lacks. The music and
// pictures folders prefer their copy on the storage card.
std::u16string ResolveShortcutFolder(const std::u16string& shortcutPath);
