// Screenshots a play test takes of the front screen: kept for probing, saved in the test's
// folder, and copied to the folder QM_PLAY_SHOTS names, when it is set, for review.
#pragma once

#include "kit/headless.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class PlayShots {
public:
    explicit PlayShots(std::filesystem::path dir) : dir_(std::move(dir)) {}

    void Take(const std::string& name) {
        namespace fs = std::filesystem;
        screens_[name] = kit::headless::ReadScreen(kScreenFront, &width_);
        ASSERT_TRUE(kit::headless::SaveScreenPng(kScreenFront, (dir_ / name).string()));
        if (const char* keep = std::getenv("QM_PLAY_SHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(dir_ / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        }
    }
    Rgb Pixel(const std::string& shot, int x, int y) const {
        const uint32_t p = screens_.at(shot).at(static_cast<size_t>(y) * width_ + x);
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

private:
    std::filesystem::path dir_;
    std::map<std::string, std::vector<uint32_t>> screens_;
    int width_ = 0;
};
