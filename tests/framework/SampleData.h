// The generated sample data folder (the content build's output), for tests that run scenes which
// load it. The test's working folder receives a copy, so nothing the game writes reaches the
// build tree.
#pragma once

#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyInfo.h"
#include "items/ItemDefinition.h"

#include <filesystem>

inline void CopySampleData(const std::filesystem::path& to = std::filesystem::current_path()) {
    std::filesystem::copy(SAMPLE_DATA_DIR, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// Empties what the title loads only once per run, so that the next test starts afresh.
inline void ForgetLoadedData() {
    CommonStore.Clear();
    BattleStore.Clear();
    SpriteCharacterRegistry::Entries().clear();
    SETable = SoundEffectTable();
    ItemDefinitionList.clear();
    EnemyInfoList.clear();
}
