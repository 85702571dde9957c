// The system's wait cursor for work that holds the user-interface thread.
// Begin and End nest: the cursor shows from the first Begin until the End
// that balances it, and then the cursor shown before comes back. An End
// without a Begin shows no cursor and leaves the count at 0.
#pragma once

class WaitCursor {
public:
    // The first Begin waits 100 ms so that the cursor is on the screen before
    // the work starts.
    static void Begin();
    static void End();
    static int depth();
};
