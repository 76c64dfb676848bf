// The commands of the sprite set that steer other scripted sprites, create and remove sprites,
// and jump on the party, the flags and the player's items.
#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/ClassUses.h"
#include "data/GameFlagDef.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "script/TFCommandMoverCommon.h"

#include <algorithm>
#include <vector>

namespace {

// The characters trimmed from sprite params and item names: space, tab, vertical tab, carriage
// return and line feed.
constexpr char16_t kBlanks[] = u" \t\v\r\n";
const ClassUses kReliefScene(u"ExcreteScene", u"#generate_excrete_scene");

// The text of the named argument, read through GetParamOrDefault with defaultText as the fallback,
// so a missing argument reads as empty unless a default is passed.
const std::u16string& Text(ParamMap& arguments, const std::u16string& name,
                           const std::u16string& defaultText = u"") {
    return GetParamOrDefault(arguments, name, defaultText).GetString();
}

// By class name when that is given, else by identity name when that is given, else none.
TFCommandMoverCommon* FindNamed(const std::u16string& className, const std::u16string& identity) {
    // A class name wins even when an identity name is also given, and a class name that finds
    // nothing never falls back to the identity name.
    if (!className.empty()) {
        return FindSpriteByClassName(className);
    }
    return identity.empty() ? nullptr : FindSpriteByIdentityName(identity);
}

// "key eq value/key eq value": blanks around each part trimmed; a key given twice keeps its
// first value.
ParamMap ReadSpriteParams(const std::u16string& text) {
    ParamMap params;
    for (const std::u16string& item : SplitString(text, u"/")) {
        // The first "eq" splits key from value, so a value may contain "eq" but a key cannot;
        // "speed eq 3/dir eq left" gives speed 3 and dir left, and an item without "eq" becomes a
        // key with an empty value.
        const size_t eq = item.find(u"eq");
        const std::u16string key = TrimChars(item.substr(0, eq), kBlanks);
        const std::u16string value =
            eq == std::u16string::npos ? u"" : TrimChars(item.substr(eq + 2), kBlanks);
        params.emplace(key, ThreeTypesHolder(value));
    }
    return params;
}

// A do-nothing callback, passed to HeroineAddItem in both of its callback slots.
void Ignore(void* /*context*/) {}

} // namespace

// Starts an event on the target, then this executer fetches its next statement; every path returns
// false.
bool TFCommandMoverCommon::SetCommandMode(ParamMap& arguments) {
    const std::u16string& className = Text(arguments, u"target_class_name");
    // Unlike FindNamed, an empty identity name is still looked up when no class name is given.
    TFCommandMoverCommon* target =
        className.empty() ? FindSpriteByIdentityName(Text(arguments, u"target_identity_name"))
                          : FindSpriteByClassName(className);
    if (target) {
        // Copied: the target may be this executer, whose arguments StartEvent replaces.
        const std::u16string key = Text(arguments, u"command_key_name");
        const std::u16string label = Text(arguments, u"command_label_name");
        target->StartEvent(key, label);
    }
    FetchNextCommand();
    return false;
}

// Only a class name finds the target here; no identity name is read, and a missing target is
// skipped without a log.
bool TFCommandMoverCommon::ExitCommandMode(ParamMap& arguments) {
    if (TFCommandMoverCommon* target =
            FindSpriteByClassName(Text(arguments, u"target_class_name"))) {
        target->EndEvent();
    }
    FetchNextCommand();
    return false;
}

bool TFCommandMoverCommon::SetCommand(ParamMap& arguments) {
    const std::u16string className = Text(arguments, u"target_class_name");
    const std::u16string key = Text(arguments, u"command_key_name");
    const std::u16string label = Text(arguments, u"command_label_name");
    TFCommandMoverCommon* target = FindSpriteByClassName(className);
    // On itself it returns without FetchNextCommand, since StartScript has already made the
    // statement after the label current and a second fetch would skip that statement.
    if (target == this) {
        // A jump into another entry: the statement after the new label is current now.
        StartScript(key, label);
        return false;
    }
    // Another sprite restarts its own script, while this executer simply goes on to its next
    // statement.
    if (target) {
        target->StartScript(key, label);
    } else {
        LogError(u"#set_command %s %s: no scripted sprite %s; the script goes on",
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), className.c_str());
    }
    FetchNextCommand();
    return false;
}

// Passes the command text and the parameter, empty text when absent, to the target found by
// FindNamed; no target is skipped without a log.
bool TFCommandMoverCommon::SendShortCommand(ParamMap& arguments) {
    TFCommandMoverCommon* target =
        FindNamed(Text(arguments, u"target_class_name"), Text(arguments, u"target_identity_name"));
    if (target) {
        const std::u16string command = Text(arguments, u"command");
        const ThreeTypesHolder parameter = GetParamOrDefault(arguments, u"parameter", u"");
        target->ReceiveShortCommand(command, parameter);
    }
    FetchNextCommand();
    return false;
}

bool TFCommandMoverCommon::GenerateSprite(ParamMap& arguments) {
    Sprite* base = nullptr;
    if (const std::u16string& name = Text(arguments, u"position_base_class_name"); !name.empty()) {
        base = AsSprite(FindSpriteByClassName(name));
    }
    MapBase* map = CurrentMap.Get();
    const double addX = GetParamOrDefault(arguments, u"add_x", u"0").GetDouble();
    const double addY = GetParamOrDefault(arguments, u"add_y", u"0").GetDouble();
    const double addZ = GetParamOrDefault(arguments, u"add_z", u"0").GetDouble();
    MapPoint position;
    // The camera base wins over a base sprite: camera at (10, 5, 0) with add_x 2 gives x 12; with
    // neither, the offsets are not applied and position keeps its default.
    if (GetParamOrDefault(arguments, u"position_camera_base", u"0").GetInt() == 1 && map) {
        const MapPoint camera = map->GetCamera();
        position = {camera.x + addX, camera.y + addY, camera.z + addZ};
    } else if (base) {
        double x = base->GetX();
        double y = base->GetY();
        if (const std::u16string& part = Text(arguments, u"position_base_parts_name");
            !part.empty()) {
            // A part name replaces only x and y with the part's position; z stays the base
            // sprite's, and 0 is passed as the fallback value for an unknown part name.
            base->GetPartPosition(SpritePartsNameDef.GetValue(part, 0), x, y);
        }
        position = {x + addX, y + addY, base->GetZ() + addZ};
    }
    const std::u16string& className = Text(arguments, u"class_name");
    const std::u16string& params = Text(arguments, u"params");
    RefObj<InstanceGenerator> created;
    // Without params the class is created bare; with them it gets a generator info naming this
    // executer's owner and the parsed params.
    if (params.empty()) {
        created = InstanceGenerator::Create(className);
    } else {
        auto* info = new CommonUse::SpriteGeneratorInfo;
        info->generatingSprite = owner_;
        info->params = ReadSpriteParams(params);
        created = InstanceGenerator::Create(className, RefObj<SendValue>(info));
    }
    RefObj<Sprite> sprite = created.CastToSprite();
    // The sprite is only placed when the class makes one and a map is current; otherwise the error
    // is logged and nothing is added.
    if (Sprite* made = sprite.Get(); made && map) {
        made->SetX(position.x);
        made->SetY(position.y);
        made->SetZ(position.z);
        // The owner is the base sprite, which stays null when no base class name is given or none
        // is found.
        made->SetOwner(base);
        map->AddSprite(sprite);
        const std::u16string& identity = Text(arguments, u"identity_name");
        // The identity name is set only on scripted sprites and only after the sprite has been
        // added to the map.
        if (TFCommandMoverCommon* scripted = AsScripted(made); scripted && !identity.empty()) {
            scripted->SetIdentityName(identity);
        }
    } else {
        LogError(u"#generate_sprite %s %s: %s makes no sprite; nothing is added",
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), className.c_str());
    }
    FetchNextCommand();
    return false;
}

// A class name that matches nothing removes nothing, even where the identity name would have
// matched.
bool TFCommandMoverCommon::RemoveSpriteCommand(ParamMap& arguments) {
    Sprite* target =
        AsSprite(FindNamed(Text(arguments, u"class_name"), Text(arguments, u"identity_name")));
    if (MapBase* map = CurrentMap.Get(); map && target) {
        map->RemoveSprite(target);
    }
    FetchNextCommand();
    return false;
}

// Hands the exists label to JumpOrAdvance when any party member's class name equals class_name,
// else not_exists; null entries never match.
bool TFCommandMoverCommon::PartyMemberExists(ParamMap& arguments) {
    const std::u16string& className = Text(arguments, u"class_name");
    const bool exists =
        std::any_of(PartyList.begin(), PartyList.end(), [&className](const RefObj<Heroine>& m) {
            const Heroine* member = m.Get();
            return member && HeroineClassName(*member) == className;
        });
    JumpOrAdvance(exists ? Text(arguments, u"exists") : Text(arguments, u"not_exists"));
    return false;
}

// Shared by the game and gallery flag tests; gallery only picks which flag set is read.
bool TFCommandMoverCommon::FlagJump(ParamMap& arguments, bool gallery) {
    const GameFlagDef* def = CommonUse::GetGameFlagDef();
    // Without a flag definition no flag can be looked up, so the statement is skipped after
    // logging.
    if (!def) {
        LogError(u"%s %s %s: the scene has no flags; the script goes on", cmdInfo_.command.c_str(),
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str());
        FetchNextCommand();
        return false;
    }
    const int32_t id = def->GetFlagID(Text(arguments, u"flag_name"));
    if (IsFlagOn(gallery ? GalleryFlags : GameFlags, id)) {
        // An empty exists label still jumps, as the store finds an empty label.
        const std::u16string label = Text(arguments, u"exists");
        StartScript(cmdInfo_.scriptKey, label);
    } else {
        // The not-exists side goes through JumpOrAdvance instead of StartScript, so an empty label
        // there is left to that call.
        JumpOrAdvance(Text(arguments, u"not_exists"));
    }
    return false;
}

bool TFCommandMoverCommon::FlagExists(ParamMap& arguments) {
    return FlagJump(arguments, false);
}

bool TFCommandMoverCommon::GalleryFlagExists(ParamMap& arguments) {
    return FlagJump(arguments, true);
}

// Every slash-separated name, trimmed, must match some item of the player's: "key / lamp" with
// only a key gives found 1 of 2, so not_exists; without a player found stays 0.
bool TFCommandMoverCommon::ItemExists(ParamMap& arguments) {
    const std::u16string& names = Text(arguments, u"item_class_name");
    // Text without a slash is taken whole rather than split.
    std::vector<std::u16string> wanted = names.find(u'/') == std::u16string::npos
                                             ? std::vector<std::u16string>{names}
                                             : SplitString(names, u"/");
    size_t found = 0;
    for (const std::u16string& name : wanted) {
        const std::u16string id = TrimChars(name, kBlanks);
        if (PlayerHeroine) {
            const auto& items = HeroineItemList(*PlayerHeroine);
            // any_of gives 0 or 1, so each name adds at most one; a name listed twice may count
            // the same item twice.
            found += std::any_of(items.begin(), items.end(), [&id](const RefObj<ItemBase>& item) {
                return item.Get() && ItemIdOf(*item.Get()) == id;
            });
        }
    }
    JumpOrAdvance(found == wanted.size() ? Text(arguments, u"exists")
                                         : Text(arguments, u"not_exists"));
    return false;
}

// Removes the first item with this id when value is One, the default, or every such item for any
// other value.
bool TFCommandMoverCommon::RemoveItemCommand(ParamMap& arguments) {
    if (PlayerHeroine) {
        const std::u16string& id = Text(arguments, u"item_class_name");
        const bool one = Text(arguments, u"value", u"One") == u"One";
        // Matches are gathered first and removed after the walk, so the item list is never changed
        // while it is iterated.
        std::vector<ItemBase*> matching;
        for (const RefObj<ItemBase>& handle : HeroineItemList(*PlayerHeroine)) {
            ItemBase* item = handle.Get();
            if (item && ItemIdOf(*item) == id) {
                matching.push_back(item);
                if (one) {
                    break;
                }
            }
        }
        for (ItemBase* item : matching) {
            HeroineRemoveItem(*PlayerHeroine, item);
        }
    }
    FetchNextCommand();
    return false;
}

// Adds a new item made from item_class_name to the player, passing Ignore for both callbacks; with
// no player nothing is added.
bool TFCommandMoverCommon::AddItemCommand(ParamMap& arguments) {
    if (PlayerHeroine) {
        HeroineAddItem(*PlayerHeroine, &Ignore, &Ignore, this,
                       MakeOwnedItem(Text(arguments, u"item_class_name")));
    }
    FetchNextCommand();
    return false;
}

// Builds the relief scene for the owner, or for the sprite named by target_class_name; a name that
// finds nothing leaves the target null and the scene is still made.
bool TFCommandMoverCommon::GenerateExcreteScene(ParamMap& arguments) {
    Sprite* target = owner_;
    if (const std::u16string& name = Text(arguments, u"target_class_name"); !name.empty()) {
        target = AsSprite(FindSpriteByClassName(name));
        if (!target) {
            LogError(u"#generate_excrete_scene %s %s: no sprite %s; the scene shows no one",
                     cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str(), name.c_str());
        }
    }
    // The scene's class takes the target from the generating sprite of its value.
    auto* info = new CommonUse::SpriteGeneratorInfo;
    info->className = u"ExcreteScene";
    info->generatingSprite = target;
    RefObj<Sprite> scene =
        InstanceGenerator::Create(u"ExcreteScene", RefObj<SendValue>(info)).CastToSprite();
    TFCommandMoverCommon* script = AsScripted(scene.Get());
    MapBase* map = CurrentMap.Get();
    // Without a scripted scene or a current map nothing is added and the script goes on to its
    // next statement.
    if (!script || !map) {
        LogError(u"#generate_excrete_scene %s %s: no relief scene can be made here; the script "
                 u"goes on",
                 cmdInfo_.scriptKey.c_str(), cmdInfo_.label.c_str());
        FetchNextCommand();
        return false;
    }
    const MapPoint camera = map->GetCamera();
    Sprite* sprite = scene.Get();
    // The scene sits at the camera plus the show offsets, which default to 0 for x and y and 0.5
    // for z.
    sprite->SetX(camera.x + GetParamOrDefault(arguments, u"show_x", u"0.0").GetDouble());
    sprite->SetY(camera.y + GetParamOrDefault(arguments, u"show_y", u"0.0").GetDouble());
    sprite->SetZ(camera.z + GetParamOrDefault(arguments, u"show_z", u"0.5").GetDouble());
    // The scene's event starts before it joins the map, and the target's character is copied onto
    // it only when a target exists.
    script->StartEvent(Text(arguments, u"command_key_name"),
                       Text(arguments, u"command_label_name"));
    if (target) {
        sprite->SetCharacter(target->GetCharacter());
    }
    map->AddSprite(scene);
    FetchNextCommand();
    return false;
}
