/*
 * Runs the sprite command set that scripted sprites add to the base interpreter. DoPersonalCmd
 * looks up each statement's command in a fixed table and calls its handler, repeating while
 * handlers advance the script, and stops at the first unknown command or at a handler that ends
 * the frame. Handlers reach other sprites through the current map's sprite collection, by
 * registered class name or by identity name. Commands that span several frames, such as "#action"
 * and "#shake_screen", keep their counters inside the statement's own arguments between frames.
 * The owner sprite is resolved on the first dispatch and is the default target of most handlers.
 */
#include "script/TFCommandMoverCommon.h"

#include "base/Log.h"
#include "data/SpriteCharacter.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/Mover.h"
#include "script/SmoothMove.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <vector>

namespace {

// The group passed to the map when collecting candidates, used by every lookup in this file.
constexpr int32_t kMoverGroup = 8;

// The current map's sprites in that group, with queued ones included when alsoQueued is set. With
// no current map the vector is empty, so every lookup then finds nothing.
std::vector<Sprite*> CollectMovers(bool alsoQueued) {
    std::vector<Sprite*> sprites;
    if (const MapBase* map = CurrentMap.Get()) {
        map->CollectSpritesByGroup(sprites, kMoverGroup, alsoQueued);
    }
    return sprites;
}

// Returns the first sprite in collection order whose registered class name equals the name.
// Sprites with no registered name are skipped, so an empty name never matches.
Sprite* FindByClassName(const std::u16string& name, bool alsoQueued) {
    for (Sprite* sprite : CollectMovers(alsoQueued)) {
        const std::u16string registered = InstanceGenerator::GetClassName(*sprite);
        if (!registered.empty() && registered == name) {
            return sprite;
        }
    }
    return nullptr;
}

// Returns the first scripted sprite whose identity name equals the name. Sprites that do not mix
// in the interpreter are skipped and do not end the search.
TFCommandMoverCommon* FindByIdentityName(const std::u16string& name, bool alsoQueued) {
    for (Sprite* sprite : CollectMovers(alsoQueued)) {
        TFCommandMoverCommon* scripted = AsScripted(sprite);
        if (scripted && scripted->GetIdentityName() == name) {
            return scripted;
        }
    }
    return nullptr;
}

// The named argument's text, or defaultText when the argument is absent.
const std::u16string& Text(ParamMap& arguments, const std::u16string& name,
                           const std::u16string& defaultText = u"") {
    return GetParamOrDefault(arguments, name, defaultText).GetString();
}

} // namespace

TFCommandMoverCommon* FindSpriteByClassName(const std::u16string& name) {
    return AsScripted(FindByClassName(name, true));
}

Sprite* FindMoverSpriteByClassName(const std::u16string& name, bool alsoQueued) {
    return FindByClassName(name, alsoQueued);
}

TFCommandMoverCommon* FindSpriteByIdentityName(const std::u16string& name) {
    return FindByIdentityName(name, true);
}

Sprite* AsSprite(TFCommandMoverCommon* scripted) {
    return dynamic_cast<Sprite*>(scripted);
}

TFCommandMoverCommon* AsScripted(Sprite* sprite) {
    return dynamic_cast<TFCommandMoverCommon*>(sprite);
}

// Looked up by exact command name with a linear search on each dispatch. If a name were listed
// twice, only its first entry would ever be reached.
const TFCommandMoverCommon::SpriteCommand TFCommandMoverCommon::kSpriteCommands[] = {
    {u"#set_sprite_condition", &TFCommandMoverCommon::SetSpriteCondition},
    {u"#fit_sprite_parts", &TFCommandMoverCommon::FitSpriteParts},
    {u"#action", &TFCommandMoverCommon::Action},
    {u"#set_command_mode", &TFCommandMoverCommon::SetCommandMode},
    {u"#exit_command_mode", &TFCommandMoverCommon::ExitCommandMode},
    {u"#set_command", &TFCommandMoverCommon::SetCommand},
    {u"#send_short_command", &TFCommandMoverCommon::SendShortCommand},
    {u"#generate_sprite", &TFCommandMoverCommon::GenerateSprite},
    {u"#remove_sprite", &TFCommandMoverCommon::RemoveSpriteCommand},
    {u"#shake_screen", &TFCommandMoverCommon::ShakeScreen},
    {u"#party_member_exists", &TFCommandMoverCommon::PartyMemberExists},
    {u"#flag_exists", &TFCommandMoverCommon::FlagExists},
    {u"#gallery_flag_exists", &TFCommandMoverCommon::GalleryFlagExists},
    {u"#item_exists", &TFCommandMoverCommon::ItemExists},
    {u"#remove_item", &TFCommandMoverCommon::RemoveItemCommand},
    {u"#add_item", &TFCommandMoverCommon::AddItemCommand},
    {u"#set_camera_pos", &TFCommandMoverCommon::SetCameraPos},
    {u"#generate_excrete_scene", &TFCommandMoverCommon::GenerateExcreteScene},
};

bool TFCommandMoverCommon::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // Resolved once, on first use. An object that is not a Sprite leaves it null, so handlers that
    // default to the owner then find no target.
    if (!owner_) {
        owner_ = dynamic_cast<Sprite*>(this);
    }
    // A handler that returns false has moved the script on, so the loop looks up info.command
    // again and keeps running sprite commands within this call. It leaves only on an unknown
    // command, returning false, or when a handler returns true.
    for (;;) {
        const auto found =
            std::find_if(std::begin(kSpriteCommands), std::end(kSpriteCommands),
                         [&info](const SpriteCommand& c) { return info.command == c.name; });
        if (found == std::end(kSpriteCommands)) {
            return false;
        }
        if ((this->*found->run)(info.arguments)) {
            return true;
        }
    }
}

void TFCommandMoverCommon::ReceiveShortCommand(const std::u16string& /*command*/,
                                               const ThreeTypesHolder& /*parameter*/) {}

void TFCommandMoverCommon::JumpOrAdvance(const std::u16string& label) {
    if (label.empty()) {
        FetchNextCommand();
    } else {
        // The label is copied: StartScript replaces the arguments it may live in.
        const std::u16string target = label;
        StartScript(cmdInfo_.scriptKey, target);
    }
}

// Applies each given property to one target. The target is the owner unless a class name (checked
// first) or an identity name picks another. A name that finds nothing leaves the target null:
// nothing changes, but the script still advances. "mode" defaults to absolute, and any other value
// makes every property relative to its current value.
bool TFCommandMoverCommon::SetSpriteCondition(ParamMap& arguments) {
    Sprite* target = owner_;
    const std::u16string& className = Text(arguments, u"target_class_name");
    const std::u16string& identity = Text(arguments, u"target_identity_name");
    // Only live sprites: one added in this frame is not changed yet.
    if (!className.empty()) {
        target = FindByClassName(className, false);
    } else if (!identity.empty()) {
        target = AsSprite(FindByIdentityName(identity, false));
    }
    if (target) {
        const bool absolute = Text(arguments, u"mode", u"absolute") == u"absolute";
        if (const ThreeTypesHolder* direction = FindParam(arguments, u"direction")) {
            // Any nonzero direction becomes 1.
            target->SetDirection(direction->GetInt() != 0 ? 1 : 0);
        }
        if (const ThreeTypesHolder* alpha = FindParam(arguments, u"alpha")) {
            // In absolute mode only the low byte is kept, so 300 becomes 44. In relative mode the
            // sum is clamped: 200 plus 100 gives 255, and 50 minus 80 gives 0.
            const int64_t value = alpha->GetInt();
            target->SetAlpha(static_cast<uint8_t>(
                absolute ? (value & 0xFF)
                         : std::clamp<int64_t>(target->GetAlpha() + value, 0, 255)));
        }
        if (const ThreeTypesHolder* rotate = FindParam(arguments, u"rotate")) {
            // The angle is given in whole degrees and stored in radians. Relative mode adds the
            // current angle and wraps once into 0..360, so 350 plus 20 gives 10. Absolute values
            // are not wrapped.
            double degrees = rotate->GetInt();
            if (!absolute) {
                degrees += target->GetAngle() * 180.0 / std::numbers::pi;
                if (degrees < 0.0) {
                    degrees += 360.0;
                } else if (degrees >= 360.0) {
                    degrees -= 360.0;
                }
            }
            target->SetAngle(degrees * std::numbers::pi / 180.0);
        }
        if (const ThreeTypesHolder* extent = FindParam(arguments, u"extent")) {
            // extent, x, y and z are set outright in absolute mode and added to the current value
            // otherwise.
            target->SetScale(extent->GetDouble() + (absolute ? 0.0 : target->GetScale()));
        }
        if (const ThreeTypesHolder* x = FindParam(arguments, u"x")) {
            target->SetX(x->GetDouble() + (absolute ? 0.0 : target->GetX()));
        }
        if (const ThreeTypesHolder* y = FindParam(arguments, u"y")) {
            target->SetY(y->GetDouble() + (absolute ? 0.0 : target->GetY()));
        }
        if (const ThreeTypesHolder* z = FindParam(arguments, u"z")) {
            target->SetZ(z->GetDouble() + (absolute ? 0.0 : target->GetZ()));
        }
    }
    // Advances and returns false, so DoPersonalCmd goes straight on with the next statement in the
    // same frame.
    FetchNextCommand();
    return false;
}

// Places the source sprite on a named part of the destination sprite. Each is found by class name
// when one is given, otherwise by identity name. Both lookups include queued sprites and return
// only scripted ones. If either sprite is missing, nothing moves and the script advances.
bool TFCommandMoverCommon::FitSpriteParts(ParamMap& arguments) {
    const auto find = [&arguments](const std::u16string& classArgument,
                                   const std::u16string& identityArgument) {
        const std::u16string& className = Text(arguments, classArgument);
        return AsSprite(className.empty()
                            ? FindSpriteByIdentityName(Text(arguments, identityArgument))
                            : FindSpriteByClassName(className));
    };
    Sprite* source = find(u"src_class_name", u"src_identity_name");
    Sprite* destination = find(u"dest_class_name", u"dest_identity_name");
    if (source && destination) {
        // 0 is passed as the fallback part for the name.
        const int part = SpritePartsNameDef.GetValue(Text(arguments, u"parts_name"), 0);
        double x = 0.0;
        double y = 0.0;
        destination->GetPartPosition(part, x, y);
        source->SetX(x);
        source->SetY(y);
        // The source's z is the destination's z plus the optional "z" offset, which lets it be
        // drawn just in front of or just behind the destination.
        source->SetZ(destination->GetZ() + GetParamOrDefault(arguments, u"z", u"0.0").GetDouble());
        // With fit_rotate 1, the source takes the part's angle plus the destination's angle.
        // Without a current definition, its angle is reset to 0.
        if (GetParamOrDefault(arguments, u"fit_rotate", u"0").GetInt() == 1) {
            const SpriteDefinition* definition = destination->GetCurrentDefinition();
            source->SetAngle(definition ? definition->GetPartAngle(part) + destination->GetAngle()
                                        : 0.0);
        }
    }
    FetchNextCommand();
    return false;
}

// Picks the target: the owner, or the scripted sprite with the given class name. It then runs one
// step of the action on that target. A missing target is logged and skipped, but returning true
// still ends this frame, so the next statement waits for the next frame.
bool TFCommandMoverCommon::Action(ParamMap& arguments) {
    Sprite* target = owner_;
    const std::u16string& className = Text(arguments, u"action_target_class_name");
    if (!className.empty()) {
        target = AsSprite(FindSpriteByClassName(className));
    }
    if (!target) {
        LogError(u"#action %s %s: no sprite %s to act; the script goes on",
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), className.c_str());
        FetchNextCommand();
        return true;
    }
    return ActionStep(arguments, *target);
}

// Runs one frame of "#action" and returns true every time, so the command takes one call per frame
// until it ends. Its progress lives in the arguments. "<anmCnt>" counts frames within the current
// run of the animation, "<totalAnmCnt>" counts every step, and "loop" is overwritten with the
// number of runs left.
bool TFCommandMoverCommon::ActionStep(ParamMap& arguments, Sprite& target) {
    GetParamOrDefault(arguments, u"<anmCnt>", u"0");
    // Absent only on the first step. The counter is created there, and the direction is applied
    // once rather than every frame.
    if (!FindParam(arguments, u"<totalAnmCnt>")) {
        SetParam(arguments, u"<totalAnmCnt>", ThreeTypesHolder(std::u16string(u"0")));
        if (const ThreeTypesHolder* direction = FindParam(arguments, u"direction")) {
            target.SetDirection(direction->GetInt() != 0 ? 1 : 0);
        }
    }
    Sprite* approach = nullptr;
    if (const std::u16string& name = Text(arguments, u"approach_target_class_name");
        !name.empty()) {
        approach = AsSprite(FindSpriteByClassName(name));
    }
    MapBase* map = CurrentMap.Get();
    // (-1, -1) means there is no chip target. It is replaced only when a chip name is given and a
    // map is current.
    ChipPosition chip{-1, -1};
    const std::u16string& chipName = Text(arguments, u"approach_target_chip_def_name");
    if (!chipName.empty() && map) {
        chip = map->GetMapData().GetNamedChip(chipName);
    }
    int32_t anm = FindParam(arguments, u"<anmCnt>")->GetInt();
    int32_t total = FindParam(arguments, u"<totalAnmCnt>")->GetInt();
    const std::u16string animation = Text(arguments, u"animation_name");
    // A wait below 1 would divide by zero: it shows one picture a frame.
    const int32_t wait = std::max(GetParamOrDefault(arguments, u"wait", u"1").GetInt(), 1);
    int32_t loop = GetParamOrDefault(arguments, u"loop", u"1").GetInt();
    const bool checkCollision =
        GetParamOrDefault(arguments, u"check_collision", u"0").GetInt() == 1;
    const int32_t pinpoint = GetParamOrDefault(arguments, u"pinpoint", u"-1").GetInt();
    const int32_t totalFrame = GetParamOrDefault(arguments, u"total_frame", u"-1").GetInt();

    // A sprite without a character (a body still to come) has no pictures: each run of its
    // animation ends at once. A character without the animation still ends the game.
    const bool pictures = target.GetCharacter() != nullptr;
    if (pictures) {
        // The picture index is pinpoint when given, otherwise frames divided by wait. With wait 3,
        // frame 7 shows picture 2.
        target.SetImage(animation, static_cast<uint32_t>(pinpoint != -1 ? pinpoint : anm / wait));
    }
    // Movement starts on the second step, because the first step only shows the first picture.
    if (total > 0) {
        const double dx = GetParamOrDefault(arguments, u"x_add", u"0").GetDouble();
        target.SetX(target.GetX() + dx);
        target.SetY(target.GetY() + GetParamOrDefault(arguments, u"y_add", u"0").GetDouble());
        target.SetZ(target.GetZ() + GetParamOrDefault(arguments, u"z_add", u"0").GetDouble());
        // With collision checking on a Mover, the x move is pushed back when blocked. Only when it
        // is not blocked is y snapped to the ground the mover finds.
        if (auto* mover = dynamic_cast<Mover*>(&target); mover && checkCollision) {
            double x = mover->GetX();
            const bool blocked = mover->PushBackIfBlocked(dx, x, false);
            mover->SetX(x);
            double y = mover->GetY();
            if (!blocked && mover->FindGround(y)) {
                mover->SetY(y);
            }
        }
    }
    ++total;
    bool ends = false;
    // An approach sprite takes precedence over a chip target, and touching it ends the action.
    if (approach && HitChecker::TestPair(&target, approach, std::nullopt, 1.0)) {
        ends = true;
    } else if (chip.first != -1 && map && map->GetMapData().GetChipSize() > 0) {
        const int32_t size = map->GetMapData().GetChipSize();
        const BitmapChipIndex* cell =
            map->GetMapData().GetCell(4, static_cast<int32_t>(target.GetX()) / size,
                                      static_cast<int32_t>(target.GetY()) / size);
        ends = cell && cell->column == chip.first && cell->row == chip.second;
    }
    // If nothing ended the action, the frame counter advances. A pinpoint picture ends after one
    // step. Each time the animation reaches its end, one loop is used up, and it restarts from
    // frame 0 while loops remain. Loop 2 plays the animation twice, and loop 0 or below still
    // plays it once.
    if (!ends) {
        ++anm;
        if (pinpoint != -1) {
            ends = true;
        } else if (!pictures ||
                   target.IsAnimationEnd(animation, static_cast<uint32_t>(anm / wait))) {
            --loop;
            if (loop > 0) {
                anm = 0;
            } else {
                ends = true;
            }
        }
    }
    // total_frame caps the whole action regardless of loops. With 30, it ends on the 30th step.
    if (totalFrame > 0 && total >= totalFrame) {
        ends = true;
    }
    // Ending advances the script but still returns true, so the next statement runs in the next
    // frame.
    if (ends) {
        FetchNextCommand();
        return true;
    }
    // Saved as numbers for the next frame's step.
    SetParam(arguments, u"<anmCnt>", ThreeTypesHolder(static_cast<double>(anm)));
    SetParam(arguments, u"<totalAnmCnt>", ThreeTypesHolder(static_cast<double>(total)));
    SetParam(arguments, u"loop", ThreeTypesHolder(static_cast<double>(loop)));
    return true;
}

// Moves the view by shake_width (default 4) once per frame, count times, flipping direction each
// frame, and stores the remaining count in the arguments. Each step is measured from the truncated
// current offset. Count 3 with width 4, starting from 0, gives -4, 0, -4. An even count such as 2
// gives +4, then 0, which returns the view to where it started.
bool TFCommandMoverCommon::ShakeScreen(ParamMap& arguments) {
    int32_t count = GetParamOrDefault(arguments, u"count", u"").GetInt();
    MapBase* map = CurrentMap.Get();
    // A count below 1, or no current map, is logged, and the frame ends without shaking.
    if (count < 1 || !map) {
        LogError(u"#shake_screen %s %s: a count of %d shakes nothing; the script goes on",
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), count);
        FetchNextCommand();
        return true;
    }
    // Odd counts move by minus the width, even counts by plus the width.
    const double sign = count % 2 == 0 ? -1.0 : 1.0;
    const double width = GetParamOrDefault(arguments, u"shake_width", u"4").GetDouble();
    map->SetViewOffsetY(std::trunc(map->GetViewOffset().y) - sign * width);
    --count;
    if (count == 0) {
        FetchNextCommand();
    } else {
        SetParam(arguments, u"count", ThreeTypesHolder(static_cast<double>(count)));
    }
    return true;
}

// Places the camera in one of three ways, tried in order. If any absolute axis is given, those
// camera axes are set directly and everything else is ignored. Otherwise, without a chip name, a
// heroine target is handed either to HeroineUpdateCamera or to a SmoothMove aimed at her position
// plus the relative offsets. Otherwise, a SmoothMove aims at the first chip with the given name.
// The handler always advances and returns false.
bool TFCommandMoverCommon::SetCameraPos(ParamMap& arguments) {
    MapBase* map = CurrentMap.Get();
    const ThreeTypesHolder* absolute[] = {FindParam(arguments, u"absolute_x"),
                                          FindParam(arguments, u"absolute_y"),
                                          FindParam(arguments, u"absolute_z")};
    const ThreeTypesHolder* relative[] = {FindParam(arguments, u"relative_x"),
                                          FindParam(arguments, u"relative_y"),
                                          FindParam(arguments, u"relative_z")};
    // The new SmoothMove sprite is added to the map. This is only called once the map is known to
    // exist.
    const auto add = [map](double x, double y, double z) {
        map->AddSprite(RefObj<Sprite>(new SmoothMove(x, y, z)));
    };
    const std::u16string& chipName = Text(arguments, u"target_chip_def_name");
    if (!map) {
        // Nothing to move.
    } else if (absolute[0] || absolute[1] || absolute[2]) {
        if (absolute[0]) {
            map->SetCameraX(absolute[0]->GetDouble());
        }
        if (absolute[1]) {
            map->SetCameraY(absolute[1]->GetDouble());
        }
        if (absolute[2]) {
            map->SetCameraZ(absolute[2]->GetDouble());
        }
    } else if (chipName.empty()) {
        const std::u16string& className = Text(arguments, u"target_class_name");
        // The owner by default, or the scripted sprite with the given class name. A target that is
        // not a heroine leaves the camera where it is.
        Sprite* target = className.empty() ? owner_ : AsSprite(FindSpriteByClassName(className));
        Heroine* heroine = SpriteAsHeroine(target);
        if (heroine) {
            if (!relative[0] && !relative[1] && !relative[2]) {
                HeroineUpdateCamera(*heroine, 1);
            } else {
                const auto offset = [&relative](int i) {
                    return relative[i] ? relative[i]->GetDouble() : 0.0;
                };
                add(target->GetX() + offset(0), target->GetY() + offset(1),
                    target->GetZ() + offset(2));
            }
        }
    } else {
        std::list<ChipPosition> cells;
        map->GetMapData().FindNamedChip(chipName, cells, true);
        if (cells.empty()) {
            LogError(u"#set_camera_pos %s %s: the map has no chip %s; the camera stays",
                     cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), chipName.c_str());
        } else {
            // The target is the first cell found, moved down by the chip size minus 1, so size 32
            // and cell (64, 96) give y 127. Relative x and y are added to it. z is -0.5 alone, or
            // the relative z minus 0.5.
            double x = cells.front().first;
            double y = cells.front().second + map->GetMapData().GetChipSize() - 1;
            double z = -0.5;
            if (relative[0]) {
                x += relative[0]->GetDouble();
            }
            if (relative[1]) {
                y += relative[1]->GetDouble();
            }
            if (relative[2]) {
                z = relative[2]->GetDouble() - 0.5;
            }
            add(x, y, z);
        }
    }
    FetchNextCommand();
    return false;
}
