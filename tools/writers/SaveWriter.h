// Save slots for play tests: a small text source turned into one slot file ("save00.dat" ...)
// through the game's own character-record and save-image writers, so the bytes are the game's.
//
// Text form (UTF-8, "#" starts a comment, one directive a line):
//   scene CLASS               the event class the slot loads into (a row of "イベントクラス定義")
//   description TEXT...       the place shown in the slot (default: the scene row's description)
//   deepest_floor N           the deepest floor reached (default 0)
//   flag NAME[=VALUE]         a game flag of "フラグ一覧" by name (value default 1, 16 bits)
//   tables FOLDER             where the three tables are read, relative to the source
//                             (default ../tables)
//   member CLASS              a party member, the player first; the lines below fill her:
//     name TEXT               her name (default: the class name)
//     level N                 (default 1)
//     experience N            (default 0)
//     hp V [MAX]              water V [MAX]  food V [MAX]  pee V [MAX]  poo V [MAX]
//                             meters and maxima (maxima 100; hp, water and food full, pee and
//                             poo empty by default)
//     attack X                defence X  the multipliers (default 1)
//     coins N                 (default 0)
//     capacity N              room for items (default 56)
//     speeds WALK JUMP        (default: her class's own)
//     position X Y [Z]        where she stands when the slot loads
//     direction right|left    (default right)
//     items ID...             owned items by id of "アイテム一覧", in order; may repeat
//     weapon N                protector N  equipped item by index into her items (-1: none)
// Every error names the source line.
#pragma once

#include "ByteWriter.h"

#include <filesystem>
#include <string>
#include <string_view>

struct SaveSlotRecord;

namespace writers {

// The slot's contents; the tables are read from folder / the "tables" folder.
bool ParseSaveText(std::string_view text, const std::filesystem::path& folder,
                   SaveSlotRecord& record, std::string& error);
// The text source into the slot file, as the data tool's "save" command does.
bool CompileSaveText(const std::filesystem::path& sourceFile, const std::filesystem::path& out,
                     std::string& error);

} // namespace writers
