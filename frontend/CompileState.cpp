#include "frontend/CompileState.h"

#include "frontend/Builtins.h"

namespace compile_state_detail {

CompileState* bound = nullptr;

// Made on first use and never destroyed, like the process's program model:
// it serves code that lexes or compiles with no invocation (tests).
CompileState& processState()
{
    static CompileState* state = new CompileState;
    return *state;
}

}  // namespace compile_state_detail

CompileState::CompileState() = default;

CompileState::~CompileState()
{
    if (compile_state_detail::bound == this) BindCompileState(nullptr);
}

CompileState* BindCompileState(CompileState* state)
{
    using compile_state_detail::bound;
    CompileState* before = bound;
    bound = state;
    BindProgramModel(state ? &state->model : nullptr);
    PublishBuiltinRecords(state ? state->builtins : BuiltinRecords{});
    return before;
}
