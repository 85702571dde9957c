/*
 * Blocks the ending signals, has one thread take them with sigwait and stops the server from
 * there, in ordinary code, not in a signal handler.
 */
#include "StopSignals.h"

#include "platform/device/service/DeviceServer.h"

#include <pthread.h>

StopSignals::StopSignals()
{
    sigemptyset(&signals_);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

StopSignals::~StopSignals()
{
    if (!waiter_.joinable())
        return;
    // Set before the signal goes out, so the waiter sees it on waking.
    ending_ = true;
    // A waiter still in sigwait takes this one and returns without stopping.
    pthread_kill(waiter_.native_handle(), SIGTERM);
    waiter_.join();
}

void StopSignals::Watch(platform::DeviceServer& server)
{
    waiter_ = std::thread([this, &server] {
        int signal = 0;
        if (sigwait(&signals_, &signal) == 0 && !ending_)
            server.Stop();
    });
}
