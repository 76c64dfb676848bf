// The frame flags the code waits for in an animation, registered beside the code so that the
// data checker can prove the characters carry them:
//   static const FrameFlagNeeds kHold(u"slime", u"飛び攻撃", FrameFlagNeed::kLastImage, 1);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A frame flag the code waits for in an animation: on its last image, or on any image.
struct FrameFlagNeed {
    static constexpr int32_t kLastImage = -1;
    static constexpr int32_t kAnyImage = -2;
    std::u16string character;
    std::u16string animation;
    int32_t image = kLastImage;
    uint8_t flag = 1;
};

class FrameFlagNeeds {
public:
    FrameFlagNeeds(const std::u16string& character, const std::u16string& animation, int32_t image,
                   uint8_t flag);
    static const std::vector<FrameFlagNeed>& All();

private:
    static std::vector<FrameFlagNeed>& Registry();
};
