// The field's clouds: the generator fills the sky on its first update and sends a new cloud in
// from the right edge every 90 updates; each cloud drifts left, larger ones faster, and leaves
// the map once it is past the left edge.
#pragma once

#include "framework/MemPool.h"
#include "framework/Sprite.h"

#include <cstdint>

class CloudGenerator : public Sprite {
public:
    class Cloud : public Sprite, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "CloudGenerator::Cloud";

        Cloud();
        void Update() override;
        int32_t GetSpriteGroup() const override { return kGroup; }

        void SetVariant(int32_t variant) { variant_ = variant; }
        int32_t GetVariant() const { return variant_; }
        double GetDrawnWidth() const { return drawnWidth_; }

    private:
        double drawnWidth_ = 0.0;
        int32_t variant_ = 0;
    };

    static constexpr int32_t kGroup = 8;
    static constexpr int32_t kFirstClouds = 30;
    static constexpr int32_t kSpawnPeriod = 90;
    // The x where a new cloud enters, before its own half width is added.
    static constexpr int32_t kSkyWidth = 2048;

    void Update() override;
    int32_t GetSpriteGroup() const override { return kGroup; }
    bool IsStartedUp() const { return started_; }

    // One cloud anywhere in the sky, or at its right edge; none without the cloud pictures.
    void SpawnCloud(bool atRightEdge);

private:
    int32_t counter_ = 0;
    bool started_ = false;
    bool missingLogged_ = false;
};
