#pragma once
// Most commands skip a failing statement and go on with the next one; this runs one such statement.

#include <exception>

namespace vk
{

template <typename F> void skipOnError(F f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace vk
