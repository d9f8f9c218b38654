// One write or removal of a store entry, and the stderr lines when the store cannot be written, each failure once.
#include "kit/platform/state_ops.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "kit/platform/state_store.h"

namespace kit {
namespace {

std::mutex reportedMutex;
std::set<std::string>& Reported()
{
    static std::set<std::string> lines;
    return lines;
}

// Prints `line` on stderr unless the same line was printed before in this run: a failure that
// repeats at every move is said once, and a different one still gets its own line.
void ReportStateOnce(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(reportedMutex);
        if (!Reported().insert(line).second) return;
    }
    std::fprintf(stderr, "quorenta: %s\n", line.c_str());
}

}  // namespace

void DoStateOp(const StateOp& op)
{
    std::string error;
    const bool ok = op.remove ? RemoveState(op.place, op.name, &error)
                              : WriteStateAtomically(op.place, op.name, op.data, &error);
    // A store that cannot be written changes nothing in the game; saying so once per cause is enough.
    if (!ok) ReportStateOnce("cannot keep " + op.what + " in " + op.place + ": " + error);
}

}  // namespace kit
