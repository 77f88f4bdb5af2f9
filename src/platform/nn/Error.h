#pragma once

#include <stdexcept>
#include <string>

namespace dunmar::nn {

// Every load or format failure of the runtime: the message names the file and
// the reason, in plain words that can be shown to the user.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace dunmar::nn
