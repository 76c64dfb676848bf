#include "ArchiveCommand.h"

#include "ArchiveWriter.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* kUsage =
    "usage: qmdata archive FOLDER OUT [--version 0-6] [--plain | --compress] [--no-key] "
    "[--code-page N]";

int Fail(const std::string& message) {
    std::fprintf(stderr, "qmdata: %s\n", message.c_str());
    return 1;
}

std::optional<long> Number(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

} // namespace

int ArchiveCommand(const std::vector<std::string>& args, const std::u16string& archiveKey) {
    if (args.size() < 2) {
        return Fail(kUsage);
    }
    ArchiveWriteOptions options;
    options.keyText = archiveKey;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--plain") {
            options.compression = ArchiveWriteOptions::Compression::Never;
        } else if (flag == "--compress") {
            options.compression = ArchiveWriteOptions::Compression::Always;
        } else if (flag == "--no-key") {
            options.key = ArchiveWriteOptions::Key::None;
        } else if (flag == "--version" && i + 1 < args.size()) {
            const auto value = Number(args[++i]);
            if (!value || *value < 0 || *value > 6) {
                return Fail("--version takes 0 to 6");
            }
            options.version = static_cast<int>(*value);
        } else if (flag == "--code-page" && i + 1 < args.size()) {
            const auto value = Number(args[++i]);
            if (!value || *value < 0 || *value > 0xFFFFFFFFL) {
                return Fail("--code-page takes a number such as 932 or 65001");
            }
            options.codePage = static_cast<uint32_t>(*value);
        } else {
            return Fail(kUsage);
        }
    }
    std::string error;
    if (!PackArchiveFolder(args[0], args[1], options, &error)) {
        return Fail(args[1] + ": " + error);
    }
    return 0;
}
