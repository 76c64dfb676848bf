// The data checker: proves, before anyone plays, that the sample data holds what the code and the
// data themselves name. Every problem is reported as "file:line: message".
//
// It checks that every "#" statement has its "\:"; every "#msg" its type (and its labels, and
// the face it names); every label, flag, sound, music, character, map, script entry and class
// that a table or script names exists; the easy-mode table has all six multipliers and the flag
// table every flag the code names; scenario maps have the chip size and layers the game needs and
// a movable area of four integers; named chips stand only in layer 4, one name a chip; generator
// rows name a chip of their scene's map and, except the party's, carry the four generate_ columns;
// every item row has its required columns, an id of its own and an icon in "item", and every item
// that appraisal, the starting items and the scripts name has a row; every animation the code
// names exists in its character, with a rectangle and its flag bit where the animation is used
// for touching. Every enemy class a generator row places has its row of "敵情報"; its battle
// tables name only actions the class knows and leave every action it never leaves by itself;
// the frame flags the code waits for are in their animations; the scripts the code starts exist,
// and end the player's event with "#exit" or, run by an enemy on itself, hold none. Every class
// the factory registers is met: a generator row, a script, an item handed out, a map exit or the
// code makes it, or only a test slot reaches it.
#pragma once

#include "CharacterGen.h"
#include "MapGen.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/ClassUses.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

struct ContentModels {
    std::map<std::string, CharacterModel> characters; // by source name (file stem)
    std::map<std::string, MapModel> maps;
    std::set<std::string> sounds; // "FOLDER/NAME" of every sound source
};

// Sources parsed before, by path: the text each was parsed from and its model. For callers that
// load the same folder again after small changes (tests): a source whose text differs is parsed
// anew, and one that failed is never kept.
struct ModelCache {
    std::map<std::string, std::pair<std::string, CharacterModel>> characters;
    std::map<std::string, std::pair<std::string, MapModel>> maps;
};

// Parses the character, map and sound sources (sounds only by name); false with the problems.
// With a cache, a source whose text is cached is not parsed again.
bool LoadModels(const std::filesystem::path& content, ContentModels& models,
                std::vector<std::string>& errors, ModelCache* cache = nullptr);

// The file names the game uses for generated files, from the game's own path form.
std::string CharacterFileName(const std::string& name); // data\chara\NAME.flci
std::string MapFileName(const std::string& name);       // data\NAME.mpda

struct CheckInput {
    std::filesystem::path content;
    const ContentModels* models = nullptr;
    std::vector<AnimationUse> animations;       // what the code names
    std::set<std::u16string> classes;           // the class names the factory registers
    std::vector<BattleActionUse> battleActions; // the enemy classes and their actions
    std::vector<FrameFlagNeed> frameFlags;      // flags the code waits for in animations
    std::vector<ScriptUse> scripts;             // script keys and labels the code starts
    std::vector<ClassUse> classUses;            // the classes the code makes by name
};
std::vector<std::string> CheckContent(const CheckInput& input);

// The same with the animations and classes of the linked game code.
std::vector<std::string> CheckContent(const std::filesystem::path& content,
                                      const ContentModels& models);

} // namespace contentgen
