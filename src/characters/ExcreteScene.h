// The relief scene: a close-up sprite that runs its own script in the look of a target (usually
// the heroine), fades in over the world, shows a face that follows one part of its body, spawns
// objects that stick to its parts, and fades everything out at its "#exit".
//
// The scene, its face and its objects live in the map on their own handles and know each other
// only by map id: a face whose scene has gone removes itself, and an object whose scene has gone
// stops following and keeps its place.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class ExcreteFace;
class SpriteCharacter;

// The fade callback of the scene's sprites: takes the faded sprite off the current map.
void RemoveFadedSprite(Mover* sprite);

class ExcreteScene : public TFCommandMoverCommon, public Mover, public InstanceGenerator {
public:
    // Mover | ActionableInCommandMode: it plays while the player's event holds the world.
    static constexpr int32_t kGroup = 0x808;

    explicit ExcreteScene(Sprite* target = nullptr);
    ~ExcreteScene() override;

    // The script part: the sprite command set, then "#set_face", "#generate_excrete_object" and
    // "#exit".
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;

    // The sprite part: the fade, then one script step a frame while running.
    void Update() override;
    // Fades in from nothing and brings its face on stage.
    void InitOnStage() override;
    int32_t GetSpriteGroup() const override { return kGroup; }

    bool IsRunning() const { return running_; }
    // The scene's face while it is on the map, queued or live; null once removed.
    ExcreteFace* GetFace() const;

private:
    void SetFace(ParamMap& arguments);
    void GenerateObject(ParamMap& arguments);
    void Exit();
    // Logs the first required argument the statement lacks; true when it has them all.
    bool HasRequiredArguments(const TextFactoryCmdInfo& info) const;

    bool running_ = false;
    RefObjId faceId_;
};

// The face over the scene: copies the scene's alpha and follows the chosen part of its body.
class ExcreteFace : public Mover {
public:
    ExcreteFace(RefObjId scene, SpriteCharacter* character);

    // A frames-per-image of 0 shows fixedImage still.
    void SetFace(const std::u16string& name, int32_t framesPerImage, int32_t fixedImage,
                 int32_t part);
    void Update() override;
    int32_t GetSpriteGroup() const override { return ExcreteScene::kGroup; }

    const std::u16string& GetFaceName() const { return name_; }
    int32_t GetPart() const { return part_; }

private:
    RefObjId scene_;
    std::u16string name_;
    int32_t framesPerImage_ = 0;
    int32_t counter_ = 0;
    int32_t fixedImage_ = 0;
    int32_t part_ = 0;
};

// An animated object stuck to a part of the first scene on the map: it plays its animation once
// and loop more times, then goes (auto delete) or keeps its last image.
class ExcreteObject : public Mover {
public:
    void Setup(const std::u16string& animation, int32_t framesPerImage, int32_t part,
               bool autoDelete, int32_t loop, double z);
    // Follows the first scene of the live list and takes its look.
    void InitOnStage() override;
    void Update() override;
    int32_t GetSpriteGroup() const override { return ExcreteScene::kGroup; }

    void StopFollowing() { scene_ = RefObjId(); }
    bool IsFollowing() const { return !scene_.IsNone(); }
    int32_t GetLoop() const { return loop_; }

private:
    std::u16string animation_;
    int32_t framesPerImage_ = 1;
    int32_t counter_ = 0;
    bool autoDelete_ = false;
    int32_t loop_ = 0;
    int32_t part_ = 0;
    RefObjId scene_;
};
