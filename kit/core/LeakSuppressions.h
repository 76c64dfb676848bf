// The list of the libraries' own leaks for the leak checker. Internal to kit/.
#pragma once

namespace kit {

// Does nothing: a caller of a library on the list calls it so that the list is linked into
// every program that uses that library.
void KeepLeakSuppressions();

} // namespace kit
