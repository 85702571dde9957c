// The short tags under which operations log their failures. An operation of a
// component's public interface keeps its failures to itself: what its work
// throws is logged as a warning under the operation's tag, and its caller
// gets the operation's failure value. A thread that TerminateThread or
// ExitThread ends leaves by a throw too, but that is no failure: it goes on
// up to the thread's entry unlogged.
#pragma once

#include "app/Log.h"
#include "platform/kernel/thread.h"

#include <string_view>
#include <type_traits>
#include <utility>

// The work's result, or failure when the work threw.
template <typename Work>
std::invoke_result_t<Work&> CatchTagged(std::u16string_view tag, std::invoke_result_t<Work&> failure,
                                        Work&& work)
{
    try {
        return work();
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarningText(tag);
        return failure;
    }
}

// For work that gives nothing back.
template <typename Work> void CatchTagged(std::u16string_view tag, Work&& work)
{
    try {
        work();
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarningText(tag);
    }
}

// One step of a larger operation: its failure is logged under the step's own
// tag and goes on to the operation's catch, which decides what follows.
template <typename Work> decltype(auto) Tagged(std::u16string_view tag, Work&& work)
{
    try {
        return work();
    } catch (...) {
        WriteLogWarningText(tag);
        throw;
    }
}
