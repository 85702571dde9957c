/*
 * Works out which file extensions a chooser lets pass, from its mode.
 */
#include "screens/settings/FileChooserState.h"

#include "app/TextHelpers.h"
#include "image/ImagingHelpers.h"

std::u16string ChooserFilter(ChooserMode mode, std::u16string_view callerExtensions)
{
    switch (mode) {
    case ChooserMode::Pictures:
        // Lowered because the filter is searched for a file's lower-cased extension.
        return LowerCaseCopy(GetDecoderExtensions());
    case ChooserMode::Audio:
        return std::u16string(kAudioExtensions);
    case ChooserMode::Folders:
    case ChooserMode::Files:
        break;
    }
    return std::u16string(callerExtensions);
}
