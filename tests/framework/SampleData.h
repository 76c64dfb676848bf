// The generated sample data folder (the content build's output), for tests that run scenes which
// load it. The test's working folder receives a copy, so nothing the game writes reaches the
// build tree.
#pragma once

#include "data/EasyModeSetting.h"
#include "data/EncoderLibrary.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyInfo.h"
#include "items/ItemDefinition.h"
#include "kit/headless.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

// The games that tests start on it, one after another in one process, share the decoded
// pictures and sounds (found again only for the same bytes, so a test that changes a file gets
// it decoded anew) and the mapped encoder library (loaded anew when its file changes).
// ForgetLoadedData turns the media's sharing off for the tests that follow.
inline void CopySampleData(const std::filesystem::path& to = std::filesystem::current_path()) {
    std::filesystem::copy(SAMPLE_DATA_DIR, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    kit::headless::ShareDecodedMedia(true);
    EncoderLibrary::KeepLoaded(true);
}

// Empties what the title loads only once per run, so that the next test starts afresh.
inline void ForgetLoadedData() {
    kit::headless::ShareDecodedMedia(false);
    CommonStore.Clear();
    std::fill(std::begin(EasyModeMultipliers), std::end(EasyModeMultipliers), 1.0);
    BattleStore.Clear();
    SpriteCharacterRegistry::Entries().clear();
    SETable = SoundEffectTable();
    ItemDefinitionList.clear();
    EnemyInfoList.clear();
}
