// A folder of a benchmark run's own for its files, made with mkdtemp under the temporary folder
// and removed with everything in it when the object ends, so that two runs at once never share
// a file. Entered, it is the current folder until then (the game and the kit write relative to
// it), and the run goes back to the folder it was in before the removal.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

enum class CurrentFolder { Keep, Enter };

class BenchFolder {
public:
    // The folder is named PREFIX and six random characters.
    explicit BenchFolder(const std::string& prefix, CurrentFolder current = CurrentFolder::Keep) {
        namespace fs = std::filesystem;
        // Absolute, as the run may change folder: TMPDIR may be relative.
        std::string pattern =
            (fs::absolute(fs::temp_directory_path()) / (prefix + "XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            const std::error_code error(errno, std::generic_category());
            throw fs::filesystem_error("cannot make the benchmark's folder", pattern, error);
        }
        path_ = pattern;
        if (current == CurrentFolder::Enter) {
            std::error_code ec;
            previous_ = fs::current_path(ec);
            if (!ec) {
                fs::current_path(path_, ec);
            }
            if (ec) {
                std::error_code ignored;
                fs::remove_all(path_, ignored);
                throw fs::filesystem_error("cannot enter the benchmark's folder", path_, ec);
            }
        }
    }
    ~BenchFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!previous_.empty()) {
            fs::current_path(previous_, ec);
            if (ec) {
                fs::current_path(fs::temp_directory_path(ec), ec);
            }
        }
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace bench
