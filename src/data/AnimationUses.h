// The animations that the code names, with the character it finds them in. Code that names an
// animation registers it beside itself, so that the data checker can prove the sample data holds
// every one (a missing animation would otherwise end the game when it is first shown):
//   static const AnimationUses kAnimations(u"info", {u"fade"});
// Animations whose definitions take part in hit tests are registered as touching: each of their
// frames must have a rectangle and its flag bit.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct AnimationUse {
    std::u16string character;
    std::u16string animation;
    bool touching = false;
};

class AnimationUses {
public:
    enum Kind { kShown, kTouching };

    AnimationUses(const std::u16string& character, std::initializer_list<std::u16string> animations,
                  Kind kind = kShown);

    // Every registration of the linked program, in registration order.
    static const std::vector<AnimationUse>& All();

private:
    static std::vector<AnimationUse>& Registry();
};
