// Store writes where the build has no threads: done at once (in the browser one storage call each).
#include "kit/platform/state_ops.h"
#include "kit/state.h"

namespace kit {

void QueueStateWrite(const std::string& place, const std::string& name, const std::string& what, std::string data)
{
    DoStateOp(StateOp{place, name, what, false, std::move(data)});
}

void QueueStateRemove(const std::string& place, const std::string& name, const std::string& what)
{
    DoStateOp(StateOp{place, name, what, true, {}});
}

void FinishStateWrites() {}

}  // namespace kit
