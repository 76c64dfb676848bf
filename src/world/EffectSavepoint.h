// A save point: a steady fountain of lights and an invisible area beside it. While the player
// stands in any save area of the map the diary offers Save and Load, elsewhere Load only.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

struct ItemDefinition;

class EffectSavepoint : public Sprite, public InstanceGenerator {
public:
    class SavepointLight : public Sprite, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "EffectSavepoint::SavepointLight";

        SavepointLight();
        void Update() override;
        int32_t GetSpriteGroup() const override { return 0x808; }

    private:
        int32_t counter_ = 0;
    };

    class ValidSaveArea : public Sprite {
    public:
        // ItemWindowCommandDefClass bits the diary offers.
        static constexpr int32_t kLoad = 64;
        static constexpr int32_t kSaveAndLoad = 96;

        ValidSaveArea();
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetSpriteGroup() const override { return 8; }

        bool IsTouchedThisFrame() const { return touched_; }
        size_t AreaCount() const { return areas_.size(); }

    private:
        ItemDefinition* diary_ = nullptr;
        struct KnownArea {
            const ValidSaveArea* area;
            RefObjId id;
        };
        // Every save area of the map, itself among them; each is read only while the map still
        // holds its id, since one may leave before the others.
        std::vector<KnownArea> areas_;
        bool touched_ = false;
    };

    void Update() override;
    int32_t GetSpriteGroup() const override { return 0x808; }

    ValidSaveArea* GetArea() const { return area_; }

private:
    // Made at the first update outside the ending; the map owns it.
    ValidSaveArea* area_ = nullptr;
};
