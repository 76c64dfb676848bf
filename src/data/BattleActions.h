// The enemy classes and the actions their battle commands may name, registered beside each
// class so that the data checker can prove the sample data fits them:
//   static const BattleActions kActions(u"EnemyBat", {u"Wait", u"Fly"}, {u"StartFly"});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// An enemy class (placed on maps, so it needs its row of "敵情報"), the actions its battle
// commands may name, and those it never leaves by itself: a table of the class needs a row
// leaving each of them.
struct BattleActionUse {
    std::u16string enemyClass;
    std::vector<std::u16string> actions;
    std::vector<std::u16string> needExit;
};

class BattleActions {
public:
    BattleActions(const std::u16string& enemyClass, std::initializer_list<std::u16string> actions,
                  std::initializer_list<std::u16string> needExit = {});
    static const std::vector<BattleActionUse>& All();

private:
    static std::vector<BattleActionUse>& Registry();
};
