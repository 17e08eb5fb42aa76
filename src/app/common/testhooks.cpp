/*
 * Keeps one shared hook set; resetting assigns an empty set.
 */
#include "app/common/testhooks.h"

namespace corvane::app {

TestHooks& Hooks()
{
    static TestHooks hooks;
    return hooks;
}

void ResetHooks()
{
    Hooks() = TestHooks {};
}

} // namespace corvane::app
