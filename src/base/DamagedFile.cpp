#include "base/DamagedFile.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The rename that never replaces the target; a file system without it gets a link and an unlink,
// which refuse an existing target too.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    unlink(from.c_str());
    return true;
}

} // namespace

void SetDamagedFileAside(const std::u16string& name) {
    const std::u16string aside = name + u".damaged";
    if (RenameNoReplace(HostPath(name), HostPath(aside))) {
        LogError(u"\"%s\"は壊れているため\"%s\"に移しました", name.c_str(), aside.c_str());
        return;
    }
    const std::u16string reason = FromUtf8(std::strerror(errno));
    LogError(u"\"%s\"は壊れていますが\"%s\"に移せません(%s)", name.c_str(), aside.c_str(),
             reason.c_str());
}
