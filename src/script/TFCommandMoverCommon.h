// The interpreter that scripted sprites mix in: it knows the sprite it belongs to, may carry an
// identity name by which scripts address it, and adds the sprite command set to the base set.
#pragma once

#include "data/ThreeTypesHolder.h"
#include "script/TFCommandExecuter.h"

#include <cstdint>
#include <string>
#include <string_view>

class Mover;
class Sprite;

class TFCommandMoverCommon : public Pelmora::TFCommandExecuter {
public:
    ~TFCommandMoverCommon() override = default;

    // The sprite command set; a run of its commands executes within one call. False at the first
    // statement that is not one of them, true when "#action" or "#shake_screen" ends the frame.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;

    // Puts the sprite into its scripted state and starts the script there.
    virtual void StartEvent(const std::u16string& key, const std::u16string& label) = 0;
    virtual void EndEvent() = 0;
    // A message from another script; names the receiver does not know are ignored.
    virtual void ReceiveShortCommand(const std::u16string& command,
                                     const ThreeTypesHolder& parameter);

    void SetIdentityName(const std::u16string& name) { identityName_ = name; }
    std::u16string GetIdentityName() const { return identityName_; }
    // Null until the first DoPersonalCmd, and for an object that is no sprite.
    Sprite* GetOwnerSprite() const { return owner_; }

private:
    // A command of the set: its name and its handler, which returns true when the frame ends.
    // Every other handler advances (or jumps) and the dispatch goes on with the new statement.
    struct SpriteCommand {
        std::u16string_view name;
        bool (TFCommandMoverCommon::*run)(ParamMap& arguments);
    };
    static const SpriteCommand kSpriteCommands[];

    // Appearance, place, motion and camera.
    bool SetSpriteCondition(ParamMap& arguments);
    bool FitSpriteParts(ParamMap& arguments);
    bool Action(ParamMap& arguments);
    bool ShakeScreen(ParamMap& arguments);
    bool SetCameraPos(ParamMap& arguments);
    // Other scripted sprites, creation and removal.
    bool SetCommandMode(ParamMap& arguments);
    bool ExitCommandMode(ParamMap& arguments);
    bool SetCommand(ParamMap& arguments);
    bool SendShortCommand(ParamMap& arguments);
    bool GenerateSprite(ParamMap& arguments);
    bool RemoveSpriteCommand(ParamMap& arguments);
    // Conditional jumps and the player's items.
    bool PartyMemberExists(ParamMap& arguments);
    bool FlagExists(ParamMap& arguments);
    bool GalleryFlagExists(ParamMap& arguments);
    bool ItemExists(ParamMap& arguments);
    bool RemoveItemCommand(ParamMap& arguments);
    bool AddItemCommand(ParamMap& arguments);
    bool GenerateExcreteScene(ParamMap& arguments);

    // One "#action" step on its target.
    bool ActionStep(ParamMap& arguments, Sprite& target);
    bool FlagJump(ParamMap& arguments, bool gallery);
    // Jumps to the label within the own script entry; an empty label only advances.
    void JumpOrAdvance(const std::u16string& label);

    Sprite* owner_ = nullptr;
    std::u16string identityName_;
};

// The first sprite of the current map whose group bits include Mover and whose registered class
// name is exactly the name, live ones before queued ones, as a scripted sprite; null when none
// matches or the first match does not mix in the interpreter.
TFCommandMoverCommon* FindSpriteByClassName(const std::u16string& name);
// The same as a sprite: the first match whatever it mixes in.
Sprite* FindMoverSpriteByClassName(const std::u16string& name, bool alsoQueued = true);
// The first scripted sprite of the same collection with exactly this identity name; the empty
// name matches the first without one.
TFCommandMoverCommon* FindSpriteByIdentityName(const std::u16string& name);
// The scripted object's sprite part, or null.
Sprite* AsSprite(TFCommandMoverCommon* scripted);
TFCommandMoverCommon* AsScripted(Sprite* sprite);
