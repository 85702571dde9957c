// Where long work reports how far it has come. The work may run on another
// thread: the calls only store a word that the user-interface thread picks
// up on its next pass.
#pragma once

#include <cstdint>

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Per mille; values above 1000 count as done.
    virtual void SetProgress(int32_t perMille) = 0;
    // The work has ended.
    virtual void Finish() = 0;
};
