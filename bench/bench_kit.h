// Benchmarks: the kit started afresh for each benchmark, whatever an earlier one left, and shut down at exit.
#pragma once

#include <cstdlib>
#include <memory>
#include <utility>

#include "app/program.h"
#include "kit/draw/frame_changes.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"

// Starts the kit afresh on `backend`, with change tracking on or off, and the program's
// globals reset (their handles went with the old kit). The benchmarks share one process:
// each starts the kit it measures on rather than inheriting the last one's, whose change
// tracking would otherwise still be in force. The kit is shut down at exit, before its
// worker thread's object is destroyed, which would end the program with std::terminate.
inline void RestartKit(std::unique_ptr<kit::Backend> backend, bool changeTracking)
{
    KitShutdown();
    ResetProgramGlobals();
    kit::SetBackend(std::move(backend));
    kit::SetChangeTracking(changeTracking);
    KitStartup();
    static const bool shutDownAtExit = [] { return std::atexit([] { KitShutdown(); }) == 0; }();
    (void)shutDownAtExit;
}
