#pragma once
// Error 380: a value the routine does not accept.

#include <stdexcept>

namespace vk
{

class InvalidValueError : public std::invalid_argument
{
public:
    InvalidValueError() : std::invalid_argument("Unzulässiger Wert") {}
    int number() const { return 380; }
};

} // namespace vk
