// The script keys and labels the code starts, registered beside the code so that the data
// checker can prove the scripts exist and end as their runner needs:
//   static const ScriptUses kDefeat(u"ボス_スライム", u"*スライムを倒した", ScriptUse::kPlayer);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A script key and label the code starts, and on whom: a script run on the player ends her
// event with "#exit"; one an enemy runs on itself holds none, since "#exit" would send it back
// to its opening.
struct ScriptUse {
    enum Runner : int32_t {
        kPlayer = 0,
        kSelf = 1,
        // An enemy's action script from the battle store: it returns the enemy to a mode with
        // "#exit", so it must reach one.
        kSelfAction = 2,
        // A message window's script: it ends with the window, whatever its statements.
        kWindow = 3,
    };
    std::u16string key;
    std::u16string label;
    Runner runner = kPlayer;
};

class ScriptUses {
public:
    ScriptUses(const std::u16string& key, const std::u16string& label, ScriptUse::Runner runner);
    static const std::vector<ScriptUse>& All();

private:
    static std::vector<ScriptUse>& Registry();
};
