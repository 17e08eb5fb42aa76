/*
 * Stores per command id a run function and an optional state function; Run and Update look the id
 * up and report whether it was found.
 */
#include "app/common/commandmap.h"

namespace corvane::app {

void CommandMap::Add(int id, std::function<void()> run, std::function<CommandState()> state)
{
    entries_[id] = Entry {std::move(run), std::move(state)};
}

bool CommandMap::Run(int id) const
{
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    if (it->second.run)
        it->second.run();
    return true;
}

bool CommandMap::Update(int id, CommandState& state) const
{
    state = {};
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    // No state function means enabled and unchecked.
    state = it->second.state ? it->second.state() : CommandState {true, false};
    return true;
}

} // namespace corvane::app
