// The table readers on a container's statements: the decoded container fills the common store,
// and each reader that the game runs on a table without a scene reads it as the game does (the
// flags, the easy mode's multipliers, each map's definition, the gallery's memories and the
// items). A table the game cannot go without ends the process, which is a handled outcome here.
#include "FuzzSupport.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "data/TaskListFactory.h"
#include "items/ItemDefinition.h"
#include "scenes/EventMemory.h"
#include "world/MapScenarioCommon.h"

namespace {

std::vector<ParamMap> Rows(const std::u16string& table, const std::u16string& command) {
    std::vector<ParamMap> rows;
    SelectTableRows(table, command, {}, rows, false);
    return rows;
}

void ReadTables() {
    GameFlagDef flags;
    flags.Load();
    EasyModeSetting::Load();
    for (const ParamMap& row : Rows(u"マップ定義", u"#define")) {
        if (const ThreeTypesHolder* name = FindParam(row, u"map_name")) {
            MapScenarioCommon::ReadMapDefinition(name->GetString());
        }
    }
    for (const ParamMap& row : Rows(u"回想情報", u"#define")) {
        MemoryEntry entry;
        std::u16string className, chipName;
        ReadMemoryEntry(row, entry, className, chipName);
    }
    for (ParamMap& row : Rows(u"アイテム一覧", u"#item")) {
        ItemDefinition definition;
        std::u16string missing;
        ReadItemDefinition(row, definition, missing);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    fuzz::ThrowOnEndProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    try {
        if (fuzz::FillCommonStore(data, size)) {
            ReadTables();
        }
    } catch (const fuzz::ProcessEnded&) {
    }
    CommonStore.Clear();
    return 0;
}
