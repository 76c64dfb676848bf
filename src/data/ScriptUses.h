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
        // Run on the player and ending by changing the scene: it reaches "#exit" or
        // "#next_event".
        kPlayerLeaving = 4,
    };
    std::u16string key;
    std::u16string label;
    Runner runner = kPlayer;
    // A variable the code sets only after the script's first statement has been fetched, so
    // that statement must not use it; empty for none.
    std::u16string lateVariable;
};

class ScriptUses {
public:
    ScriptUses(const std::u16string& key, const std::u16string& label, ScriptUse::Runner runner);
    ScriptUses(const std::u16string& key, const std::u16string& label, ScriptUse::Runner runner,
               const std::u16string& lateVariable);
    static const std::vector<ScriptUse>& All();

private:
    static std::vector<ScriptUse>& Registry();
};
