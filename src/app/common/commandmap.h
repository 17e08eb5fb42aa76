// How each command of a window runs and when it is enabled and checked: one
// entry per command id, added by whoever owns the command (the book window
// for its own, the records list for the sort and record commands).
#pragma once

#include <functional>
#include <map>

namespace corvane::app {

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

class CommandMap {
public:
    // A command that is always enabled and never checked has no state
    // function. A second entry for an id replaces the first.
    void Add(int id, std::function<void()> run, std::function<CommandState()> state = {});

    bool Contains(int id) const { return entries_.count(id) > 0; }
    // Runs the command; false when there is no entry for it.
    bool Run(int id) const;
    // The command's state; false (and a disabled state) when there is no
    // entry for it.
    bool Update(int id, CommandState& state) const;

private:
    struct Entry {
        std::function<void()> run;
        std::function<CommandState()> state;
    };
    std::map<int, Entry> entries_;
};

} // namespace corvane::app
