// What the dungeon's play tests read of the running game: lines of the play-test driver's state
// description, and the enemy classes the scene places in the camera's window.
#pragma once

#include "base/WideFormat.h"
#include "data/TaskListFactory.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "scenes/EventScenarioCommon.h"

#include <cmath>
#include <list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The line of the state description that starts with key, without the key.
inline std::string StateLine(const std::string& state, const std::string& key) {
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + " ", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// The enemy classes the running scene's generator rows place on chips inside the camera's
// window: the ones "InArea" makes there.
inline std::set<std::string> ClassesInView() {
    std::set<std::string> classes;
    MapBase* map = CurrentMap.Get();
    if (!map || !CurrentScenarioScene) {
        return classes;
    }
    std::map<std::u16string, std::list<ChipPosition>> chips;
    map->GetMapData().CollectNamedChipPositions(chips);
    const MapPoint camera = map->GetCamera();
    const double hw = map->GetScreenWidth() * 0.5 * -camera.z;
    const double hh = map->GetScreenHeight() * 0.5 * -camera.z;
    std::vector<ParamMap> rows;
    SelectTableRows(u"各マップのスプライトジェネレータ登録情報", u"#define",
                    {{u"event_class_name", CurrentScenarioScene->GetEventClassName()}}, rows,
                    false);
    for (ParamMap& row : rows) {
        const std::u16string className = row[u"sprite_class_name"].GetString();
        if (!className.starts_with(u"Enemy") && !className.starts_with(u"Breakable")) {
            continue;
        }
        for (const ChipPosition& at : chips[row[u"chip_name_def"].GetString()]) {
            if (std::fabs(at.first - camera.x) < hw && std::fabs(at.second - camera.y) < hh) {
                classes.insert(ToUtf8(className));
            }
        }
    }
    return classes;
}

// The classes of the state's enemy lines.
inline std::set<std::string> ClassesInState(const std::string& state) {
    std::set<std::string> classes;
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("enemy ", 0) == 0) {
            classes.insert(line.substr(6, line.find(' ', 6) - 6));
        }
    }
    return classes;
}
