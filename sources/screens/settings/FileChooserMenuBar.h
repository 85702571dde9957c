// The soft keys of the file chooser: cancel, up, home, and choose (the folder
// shown in the folders chooser, else the selected row).
#pragma once

#include "ui/MenuBar.h"

#include <cstdint>

class FileChooserWindow;

class FileChooserMenuBar : public MenuBar {
public:
    static constexpr int kElementId = 2;
    enum Command : int32_t { Cancel = 0, Up = 1, Home = 2, Choose = 3 };

    explicit FileChooserMenuBar(FileChooserWindow& window);

    // Lays the window out with the bar's new height.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    // Up only where the list can go up; choose only where there is something
    // to choose.
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    FileChooserWindow& window_;
};
