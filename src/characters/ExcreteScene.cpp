/*
 * Runs the relief scene, its face and the objects stuck to it. The registry builds the scene from
 * a SpriteGeneratorInfo, taking its generating sprite as owner. On stage the scene fades in and
 * adds its face, and each frame it runs script steps while an event keeps it running. "#set_face"
 * and "#generate_excrete_object" drive the face and spawn objects, and "#exit" fades the scene and
 * the objects out and removes the face. The three kinds of sprite find one another only by map id
 * through the current map's lists, so each copes with the others having gone.
 */
#include "characters/ExcreteScene.h"

#include "base/Log.h"
#include "data/ScriptArguments.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/SimpleEffect.h"

#include <typeinfo>
#include <vector>

namespace {

// Both fade-outs start from this alpha, whatever alpha the sprite had.
constexpr uint8_t kOpaque = 255;

// The arguments each statement must carry, checked by HasRequiredArguments; optional ones such as
// wait, pinpoint, loop, z and alpha are read with defaults instead.
const ScriptArguments kFaceArguments(u"#set_face", {u"face_name", u"fit_parts"});
const ScriptArguments kObjectArguments(u"#generate_excrete_object",
                                       {u"animation_name", u"animation_wait", u"fit_parts",
                                        u"auto_delete"});

// Any other value, or none, gives a scene with no owner.
RefObj<InstanceGenerator> CreateScene(RefObj<SendValue> value) {
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    return RefObj<InstanceGenerator>(
        static_cast<InstanceGenerator*>(new ExcreteScene(info ? info->generatingSprite : nullptr)));
}

void RegisterScene() {
    InstanceGenerator::Register<ExcreteScene>(u"ExcreteScene", &CreateScene);
}
const InstanceGenerator::Registrar registrar(&RegisterScene);

// The sprite of that map id in the current map's live list, unless it is on its way out.
Sprite* LiveSprite(RefObjId id) {
    const MapBase* map = CurrentMap.Get();
    // A none id matches nothing, so the list is not scanned.
    if (!map || id.IsNone()) {
        return nullptr;
    }
    for (const SpriteBox& box : map->GetLiveList()) {
        if (box.id == id) {
            // A removed sprite still in the live list counts as gone.
            return box.sprite->IsRemoved() ? nullptr : box.sprite;
        }
    }
    return nullptr;
}

// A part by its name; a name the table does not hold is the head.
int32_t PartIndex(const ThreeTypesHolder& name) {
    return SpritePartsNameDef.GetValue(name.GetString(), 0);
}

// The follower's position is set to the part's position with no offset, and it faces the scene's
// way.
void FollowPart(Sprite& follower, const Sprite& scene, int32_t part) {
    double x = 0.0;
    double y = 0.0;
    scene.GetPartPosition(part, x, y);
    follower.SetX(x);
    follower.SetY(y);
    follower.SetDirection(scene.GetDirection());
}

} // namespace

void RemoveFadedSprite(Mover* sprite) {
    if (sprite) {
        Effects::RemoveFromMap(*sprite);
    }
}

// ---- the scene ----

ExcreteScene::ExcreteScene(Sprite* target) {
    // The target, which may be null, becomes the owner.
    SetOwner(target);
}

ExcreteScene::~ExcreteScene() = default;

// running_ is what lets Update run script steps.
void ExcreteScene::StartEvent(const std::u16string& key, const std::u16string& label) {
    running_ = true;
    StartScript(key, label);
}

void ExcreteScene::EndEvent() {
    running_ = false;
}

// Alpha 0 first so the fade-in starts from nothing. The face gets this scene's id and character,
// and its id is kept for GetFace and Exit. With no current map the fade still starts but no face
// is made.
void ExcreteScene::InitOnStage() {
    SetAlpha(0);
    StartFade(kFadeIn, nullptr);
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    RefObj<Sprite> face(new ExcreteFace(GetId(), GetCharacter()));
    map->AddSprite(face);
    faceId_ = face.Get()->GetId();
}

void ExcreteScene::Update() {
    Mover::Update();
    if (running_) {
        DoTFCmd();
    }
}

bool ExcreteScene::DoPersonalCmd(TextFactoryCmdInfo& info) {
    const bool ended = TFCommandMoverCommon::DoPersonalCmd(info);
    // "#exit" is handled whatever the common set returned, and passes that result on.
    if (info.command == u"#exit") {
        Exit();
        FetchNextCommand();
        return ended;
    }
    // Once the script has ended, no personal command runs.
    if (ended) {
        return true;
    }
    if (info.command == u"#set_face") {
        if (HasRequiredArguments(info)) {
            SetFace(info.arguments);
        }
    } else if (info.command == u"#generate_excrete_object") {
        if (HasRequiredArguments(info)) {
            GenerateObject(info.arguments);
        }
    } else {
        // An unknown command returns false without fetching the next one.
        return false;
    }
    // Both own commands move on even when skipped for a missing argument, so a bad statement does
    // not stall the script.
    FetchNextCommand();
    return false;
}

ExcreteFace* ExcreteScene::GetFace() const {
    std::vector<Sprite*> faces;
    if (const MapBase* map = CurrentMap.Get()) {
        // Queued ones too: the face made on stage is not live before the next frame.
        map->CollectSpritesByType(faces, typeid(ExcreteFace), true, false);
    }
    for (Sprite* face : faces) {
        // Matching the kept id and skipping removed sprites means a face already queued for
        // removal gives null.
        if (face->GetId() == faceId_ && !face->IsRemoved()) {
            return static_cast<ExcreteFace*>(face);
        }
    }
    return nullptr;
}

bool ExcreteScene::HasRequiredArguments(const TextFactoryCmdInfo& info) const {
    const std::u16string missing = ScriptArguments::FirstMissing(info.command, info.arguments);
    if (missing.empty()) {
        return true;
    }
    LogError(u"ExcreteScene %s %s %s: no \"%s\"; the statement is skipped", info.command.c_str(),
             info.scriptKey.c_str(), info.label.c_str(), missing.c_str());
    return false;
}

void ExcreteScene::SetFace(ParamMap& arguments) {
    ExcreteFace* face = GetFace();
    // With no face on the map the statement does nothing.
    if (!face) {
        return;
    }
    const std::u16string& name = FindParam(arguments, u"face_name")->GetString();
    const int32_t wait = GetParamOrDefault(arguments, u"wait", u"1").GetInt();
    const int32_t pinpoint = GetParamOrDefault(arguments, u"pinpoint", u"-1").GetInt();
    const int32_t part = PartIndex(*FindParam(arguments, u"fit_parts"));
    // Without a pinpoint the face animates at wait frames per image; a pinpoint passes 0 frames
    // per image, so that image shows still. E.g. pinpoint 3 shows image 3 whatever wait says.
    if (pinpoint == -1) {
        face->SetFace(name, wait, 0, part);
    } else {
        face->SetFace(name, 0, pinpoint, part);
    }
}

void ExcreteScene::GenerateObject(ParamMap& arguments) {
    // A new object is made for each statement; it finds its scene itself once on stage.
    RefObj<ExcreteObject> object(new ExcreteObject);
    object.Get()->Setup(FindParam(arguments, u"animation_name")->GetString(),
                        FindParam(arguments, u"animation_wait")->GetInt(),
                        PartIndex(*FindParam(arguments, u"fit_parts")),
                        FindParam(arguments, u"auto_delete")->GetInt() == 1,
                        GetParamOrDefault(arguments, u"loop", u"0").GetInt(),
                        GetParamOrDefault(arguments, u"z", u"0.0").GetDouble());
    // Only the low byte is kept: alpha 300 gives 44, and 256 gives 0.
    object.Get()->SetAlpha(
        static_cast<uint8_t>(GetParamOrDefault(arguments, u"alpha", u"255").GetInt() & 0xFF));
    Effects::AddToMap(object.CopyAsBase<Sprite>());
}

void ExcreteScene::Exit() {
    // The scene fades out and is removed when the fade ends; EndEvent stops further script steps.
    SetAlpha(kOpaque);
    StartFade(kFadeOut, &RemoveFadedSprite);
    EndEvent();
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    if (!faceId_.IsNone()) {
        // The face is removed at once, not faded.
        map->RemoveSpriteById(faceId_);
    }
    std::vector<Sprite*> objects;
    // Every ExcreteObject on the map fades, not only this scene's. Unlike GetFace's call, queued
    // sprites are left out. Stopping following keeps each object in place while it fades.
    map->CollectSpritesByType(objects, typeid(ExcreteObject), false, false);
    for (Sprite* sprite : objects) {
        auto* object = static_cast<ExcreteObject*>(sprite);
        object->SetAlpha(kOpaque);
        object->StartFade(kFadeOut, &RemoveFadedSprite);
        object->StopFollowing();
    }
}

// ---- the face ----

ExcreteFace::ExcreteFace(RefObjId scene, SpriteCharacter* character) : scene_(scene) {
    SetCharacter(character);
}

void ExcreteFace::SetFace(const std::u16string& name, int32_t framesPerImage, int32_t fixedImage,
                          int32_t part) {
    name_ = name;
    framesPerImage_ = framesPerImage;
    fixedImage_ = fixedImage;
    // A new face starts its animation from its first image.
    counter_ = 0;
    part_ = part;
}

void ExcreteFace::Update() {
    Mover::Update();
    const Sprite* scene = LiveSprite(scene_);
    // Once the scene is gone the face blanks and removes itself.
    if (!scene) {
        SetImage(u"", 0);
        Effects::RemoveFromMap(*this);
        return;
    }
    // Alpha is copied before the name check, so even a blank face fades with the scene.
    SetAlpha(scene->GetAlpha());
    if (name_.empty() || !GetCharacter()) {
        SetImage(u"", 0);
        return;
    }
    FollowPart(*this, *scene, part_);
    if (framesPerImage_ > 0) {
        AnimateHold(name_, counter_, framesPerImage_);
    } else {
        SetImage(name_, static_cast<uint32_t>(fixedImage_));
    }
}

// ---- the objects ----

void ExcreteObject::Setup(const std::u16string& animation, int32_t framesPerImage, int32_t part,
                          bool autoDelete, int32_t loop, double z) {
    animation_ = animation;
    framesPerImage_ = framesPerImage;
    part_ = part;
    autoDelete_ = autoDelete;
    loop_ = loop;
    SetZ(z);
    counter_ = 0;
    // The scene is found in InitOnStage, so until then the object follows nothing.
    scene_ = RefObjId();
}

void ExcreteObject::InitOnStage() {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    for (const SpriteBox& box : map->GetLiveList()) {
        // The first live scene is taken, which need not be the one that made the object. With
        // none, the object never follows and has no character.
        if (typeid(*box.sprite) == typeid(ExcreteScene) && !box.sprite->IsRemoved()) {
            scene_ = box.id;
            SetCharacter(box.sprite->GetCharacter());
            return;
        }
    }
}

void ExcreteObject::Update() {
    Mover::Update();
    if (animation_.empty()) {
        return;
    }
    if (IsFollowing()) {
        if (const Sprite* scene = LiveSprite(scene_)) {
            FollowPart(*this, *scene, part_);
        } else {
            StopFollowing();
        }
    }
    // Without a character the animation has no images: each play ends at once.
    const bool ended = !GetCharacter() || Animate(animation_, counter_, framesPerImage_, true);
    if (!ended) {
        return;
    }
    // After a play ends, loop replays it from the start and counts down, so loop 2 plays three
    // times in all. Then auto delete removes it; otherwise the counter steps back one to hold the
    // last image. Without a character the counter is left alone.
    if (loop_ > 0) {
        counter_ = 0;
        --loop_;
    } else if (autoDelete_) {
        Effects::RemoveFromMap(*this);
    } else if (GetCharacter()) {
        --counter_;
    }
}
