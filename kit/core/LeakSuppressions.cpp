// Leaks of the libraries under the kit that are theirs, not ours: the leak checker of sanitizer
// builds is told by name to look past them. It reads this hook once at start. Only sanitized
// builds link it (kit/CMakeLists.txt).
//   fontconfig  loses a few hundred bytes while Debian's build parses its configuration.
//   vorbisfile  loses a few KB when ov_open_callbacks fails on a damaged file of several chained
//               streams (a known fault of the library).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libvorbisfile.so\n";
}
