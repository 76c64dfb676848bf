// The base of every object that moves through the world: a fade in or out with a completion
// callback, the damage and attack-attribute operations, and collision tests of the foot point
// (x, y) against the scene's collision bitmap, the scenario map's movable area and blocking
// sprites.
#pragma once

#include "framework/MosaicSprite.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class MapScenarioCommon;

// How the mover reads a scenario map's movable area (left, top, right, bottom); the scenario
// map's class installs it. It is asked only about CurrentScenarioMap, and only while that is
// set, so an area never outlives its scene.
using MovableAreaReader = const WorldRect& (*)(const MapScenarioCommon& map);
void SetMovableAreaReader(MovableAreaReader reader);

class Mover : public MosaicSprite {
public:
    enum FadeState : int32_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };
    using FadeCallback = std::function<void(Mover*)>;

    ~Mover() override = default;

    int32_t GetSpriteGroup() const override { return 8; }
    // The fade step.
    void Update() override;
    // The hit was taken.
    virtual bool OnDammaged(Sprite* attacker, int32_t power);
    // AttributeDefClass bits of the mover's attacks: Physical.
    virtual int32_t GetAttribute() const { return 64; }

    RefObjId GetSelfId() const { return selfId_; }
    void SetSelfId(RefObjId id) { selfId_ = id; }
    void StartFade(FadeState state, FadeCallback callback);
    int32_t GetFadeState() const { return fadeState_; }

    // ---- collision tests ----
    bool PushBackIfBlocked(double dx, double& outX, bool slopeIsWall);
    bool IsBlockedHorizontally(double dx, bool slopeIsWall);
    bool IsOnGround() const;
    bool FindGround(double& y) const;
    bool ScanUpToFree(double x, double y, double& outY) const;
    bool CastToSolid(double dx, double dy, double& outX, double& outY) const;
    bool HitsCeiling(double dx, double dy, double& outX, double& outY) const;
    bool IsOnRidable();
    bool IsOutOfView() const;
    bool IsBlockedByFlicker(double x, double y);

protected:
    // False when a value is not a finite number; the mover's first such refusal is logged, with
    // where it happened and the values, so that a NaN reaching every frame logs one line.
    bool AllFinite(const char16_t* where, std::initializer_list<double> values) const;

private:
    // Whether a wall, the movable area or a Flicker sprite blocks the foot at (x, y).
    bool IsBlockedAt(double x, double y, bool slopeIsWall);

    RefObjId selfId_;
    FadeCallback fadeCallback_;
    int32_t fadeState_ = kFadeNone;
    mutable bool nonFiniteLogged_ = false;
};
