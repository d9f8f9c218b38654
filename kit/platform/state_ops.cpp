// One write or removal of a store entry, and the single stderr line when the store cannot be written.
#include "kit/platform/state_ops.h"

#include <atomic>
#include <cstdio>

#include "kit/platform/state_store.h"

namespace kit {
namespace {

std::atomic<bool> reported{false};

}  // namespace

void DoStateOp(const StateOp& op)
{
    std::string error;
    const bool ok = op.remove ? RemoveState(op.place, op.name, &error)
                              : WriteStateAtomically(op.place, op.name, op.data, &error);
    // A store that cannot be written changes nothing in the game; saying so once is enough.
    if (!ok && !reported.exchange(true)) {
        std::fprintf(stderr, "quorenta: cannot keep the game in %s: %s\n", op.place.c_str(), error.c_str());
    }
}

}  // namespace kit
