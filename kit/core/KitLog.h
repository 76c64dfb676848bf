// The kit's own messages (a decoder's complaint, a backend that did not start). They go to
// stderr and are kept for tests to read.
#pragma once

#include <string>

namespace kit {

void KitLog(const std::string& message);

} // namespace kit
