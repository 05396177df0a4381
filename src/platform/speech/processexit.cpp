/*
 * Flushes all open C output streams, then exits without running exit handlers.
 */
#include "processexit.h"

#include <cstdio>
#include <cstdlib>

namespace vk
{

void endProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace vk
