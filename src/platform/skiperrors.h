#pragma once
// Most commands skip a failing statement and go on with the next one; this runs one such statement.
// Only a statement that can throw (the character server's AgentError, a rejected value's
// InvalidValueError) needs it. A skip stays silent on screen but leaves a debug line in the category
// "vorkano.skipped", off unless switched on (QT_LOGGING_RULES="vorkano.skipped.debug=true").

#include <QLoggingCategory>
#include <exception>
#include <source_location>

Q_DECLARE_LOGGING_CATEGORY(lcSkipped)

namespace vk
{

// Writes one skip to lcSkipped: where the statement stands and what went wrong.
void logSkipped(const std::exception &error, const std::source_location &where);

template <typename F>
void skipOnError(F f, const std::source_location where = std::source_location::current())
{
    try {
        f();
    } catch (const std::exception &e) {
        logSkipped(e, where);
    }
}

} // namespace vk
