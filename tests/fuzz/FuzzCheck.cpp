#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace dunmar::fuzz {

void checkFailed(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace dunmar::fuzz
