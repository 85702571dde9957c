// What the file chooser asks for, set by the chooser window before it makes
// its list and read by the list: which files it lists, the remembered folder
// it starts in and the extensions that pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ChooserMode { Pictures = 0, Audio = 1, Folders = 2, Files = 3 };

// The remembered folders of the settings, one per purpose.
enum ChooserSlot : size_t { kPicturesSlot = 0, kSoundsSlot = 1, kOptionFilesSlot = 2 };

// The extensions of the sounds the audio chooser lists.
inline constexpr std::u16string_view kAudioExtensions =
    u"wma;mp3;wmv;asf;wav;dvr-ms;rmi;mid;midi;wm;snd;au;aif;mpg;m1v;mp2;mpa";

struct FileChooserState {
    ChooserMode mode = ChooserMode::Files;
    // Index into the settings' remembered explorer folders.
    size_t folderSlot = 0;
    // Extensions, each followed by ";"; a file passes when its lower-cased
    // extension occurs anywhere in it; empty lets every file pass.
    std::u16string filter;
};

// The pictures chooser's decoders' extensions lower-cased, the audio list,
// or the caller's list unchanged for the folder and file choosers.
std::u16string ChooserFilter(ChooserMode mode, std::u16string_view callerExtensions);
