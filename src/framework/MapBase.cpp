/*
 * Holds one map's chip data and its sprites, and runs them once a frame. The first Run only calls
 * OnFirstRun. Each later Run adds the queued sprites to the live list, erases the ones queued for
 * removal, updates, sorts by draw order and draws, then advances chip animation. AddSprite and the
 * removal calls only queue their change, so it takes effect at the next Run. Drawing projects map
 * positions through a camera whose depth divides both positions and sizes.
 */
#include "framework/MapBase.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "framework/HitChecker.h"
#include "framework/MapFileMng.h"
#include "kit/kit.h"

#include <typeinfo>

SpriteBox::SpriteBox(RefObj<Sprite> h, RefObjId i, int32_t m)
    : handle(std::move(h)), sprite(handle.Get()), id(i), mode(m) {}

// In mode 0, larger z draws first, and equal z falls back to smaller y first. Mode 1 compares z
// only. Any other mode gives false for every pair, and std::list::sort is stable, so sprites keep
// their insertion order.
bool SpriteBox::IsDrawnBefore(const SpriteBox& other) const {
    const double z = sprite->GetZ(), otherZ = other.sprite->GetZ();
    switch (mode) {
    case 0:
        return z != otherZ ? z > otherZ : sprite->GetY() < other.sprite->GetY();
    case 1:
        return z > otherZ;
    default:
        return false;
    }
}

// ---- construction ----

MapBase::MapBase(FileNameFunction fileName) : drawOrderMode_(1) {
    constractSub(fileName());
}

MapBase::MapBase(const std::u16string& fileName) : drawOrderMode_(0) {
    constractSub(fileName);
}

MapBase::MapBase(const std::u16string& fileName, int32_t drawOrderMode)
    : drawOrderMode_(drawOrderMode) {
    constractSub(fileName);
}

MapBase::~MapBase() = default;

// One animation counter and one frame index per animated table, all starting at 0. The camera
// starts at z -1, so a sprite at z 0 has depth 1 and draws at scale 1.
void MapBase::constractSub(const std::u16string& fileName) {
    MapFileMng::Read(fileName, mapData_);
    chipCounters_.assign(mapData_.animatedTables.Size(), 0);
    chipFrames_.assign(mapData_.animatedTables.Size(), 0);
    int depth = 0;
    if (GetScreenState(&screenWidth_, &screenHeight_, &depth) == -1) {
        LogError(u"MapBase::constractSub GetScreenState error");
    }
    halfWidth_ = screenWidth_ / 2;
    halfHeight_ = screenHeight_ / 2;
    viewOffset_ = {};
    camera_ = {0.0, 0.0, -1.0};
    chipDivisor_ = 1;
    chipAnimation_ = true;
    started_ = false;
    width_ = mapData_.width;
    height_ = mapData_.height;
    drawer_ = RefObj<MapSprShow>(new MapSprShow(this));
}

// ---- the live list ----

void MapBase::AddSprite(const RefObj<Sprite>& handle) {
    Sprite* sprite = handle.Get();
    // A null handle, or a sprite that already has an id, is ignored, so a sprite cannot be queued
    // twice.
    if (!sprite || !sprite->GetId().IsNone()) {
        return;
    }
    // The id is given when the sprite is queued, so ContainsSprite with alsoQueued finds it before
    // it is live.
    const RefObjId id = RefObjCleaner::MakeId();
    additions_.push_back({handle, id});
    sprite->SetId(id);
}

void MapBase::RemoveSprite(Sprite* sprite) {
    if (!sprite) {
        return;
    }
    // The sprite is marked removed at once but stays in the live list until the next Run.
    removals_.push_back(sprite->GetId());
    sprite->SetRemoved();
}

// Only a live sprite is marked here. A sprite still queued is not marked, but its id is still
// erased, because Run adds the queued sprites before it handles removals.
void MapBase::RemoveSpriteById(RefObjId id) {
    removals_.push_back(id);
    for (SpriteBox& box : live_) {
        if (box.id == id) {
            box.sprite->SetRemoved();
            break;
        }
    }
}

bool MapBase::ContainsSprite(RefObjId id, bool alsoQueued) const {
    for (const SpriteBox& box : live_) {
        if (box.id == id) {
            return true;
        }
    }
    if (alsoQueued) {
        for (const QueuedSprite& queued : additions_) {
            if (queued.id == id) {
                return true;
            }
        }
    }
    return false;
}

void MapBase::CollectSpritesByGroup(std::vector<Sprite*>& out, int32_t mask,
                                    bool alsoQueued) const {
    // Results are appended to out without clearing it, so calls can accumulate.
    for (const SpriteBox& box : live_) {
        if (box.sprite->GetSpriteGroup() & mask) {
            out.push_back(box.sprite);
        }
    }
    if (alsoQueued) {
        for (const QueuedSprite& queued : additions_) {
            Sprite* sprite = queued.handle.Get();
            if (sprite && (sprite->GetSpriteGroup() & mask)) {
                out.push_back(sprite);
            }
        }
    }
}

void MapBase::CollectSpritesByType(std::vector<Sprite*>& out, const std::type_info& type,
                                   bool alsoQueued, bool firstOnly) const {
    for (const SpriteBox& box : live_) {
        // typeid matches the exact dynamic type only, not derived classes. With firstOnly, a live
        // match wins over a queued one.
        if (typeid(*box.sprite) == type) {
            out.push_back(box.sprite);
            if (firstOnly) {
                return;
            }
        }
    }
    if (alsoQueued) {
        for (const QueuedSprite& queued : additions_) {
            Sprite* sprite = queued.handle.Get();
            if (sprite && typeid(*sprite) == type) {
                out.push_back(sprite);
                if (firstOnly) {
                    return;
                }
            }
        }
    }
}

// ---- the frame ----

void MapBase::Run() {
    if (!started_) {
        OnFirstRun();
        started_ = true;
        return;
    }
    for (QueuedSprite& queued : additions_) {
        // A sprite whose object is already gone (its scene's registry ended) never enters.
        if (queued.handle.Get()) {
            // Additions come before removals, so a sprite added and removed in the same frame is
            // erased before it ever updates.
            live_.emplace_back(queued.handle, queued.id, drawOrderMode_);
        }
    }
    additions_.clear();
    for (const RefObjId& id : removals_) {
        for (auto it = live_.begin(); it != live_.end(); ++it) {
            if (it->id == id) {
                // The sprite's open hit requests are cancelled before its box, and the handle in
                // it, leave the list.
                if (HitChecker* checker = it->sprite->GetFilingHitChecker()) {
                    checker->DiscardRequestsOf(it->sprite);
                }
                live_.erase(it);
                break;
            }
        }
    }
    removals_.clear();
    UpdateSprites(live_);
    // Sorting after the update means drawing uses this frame's z values. ShowSpritesBySide relies
    // on this descending z order.
    live_.sort([](const SpriteBox& a, const SpriteBox& b) { return a.IsDrawnBefore(b); });
    Draw(Drawer());
    if (chipAnimation_) {
        AnimateChips();
    }
}

void MapBase::UpdateSprites(std::list<SpriteBox>& live) {
    StepByLayer(live, [](const Sprite&) { return true; });
}

// In mode 0, the sprites on the near side of the offset depth draw between layer 1's chips of type
// 0 and type 1. In mode 1, every chip draws before them. Type 2 draws all chips, type 0 chips
// whose attribute is at least 0, and type 1 chips whose attribute is -1.
void MapBase::Draw(MapSprShow& drawer) {
    switch (drawOrderMode_) {
    case 0:
        drawer.ShowSpritesBySide(0);
        drawer.ShowMap(0, 2, 0, 0, 0);
        drawer.ShowMap(1, 0, 0, 0, 0);
        drawer.ShowSpritesBySide(1);
        drawer.ShowMap(1, 1, 0, 0, 0);
        break;
    case 1:
        drawer.ShowSpritesBySide(0);
        drawer.ShowMap(0, 2, 0, 0, 0);
        drawer.ShowMap(1, 0, 0, 0, 0);
        drawer.ShowMap(1, 1, 0, 0, 0);
        drawer.ShowSpritesBySide(1);
        break;
    default:
        break;
    }
}

// The frame is the counter divided by chipDivisor_, or the raw counter when the divisor is 0. With
// divisor 1 and a table of 4 entries, frames go 1, 2, 3 and then reset to 0.
void MapBase::AnimateChips() {
    for (size_t i = 0; i < chipCounters_.size(); ++i) {
        ++chipCounters_[i];
        chipFrames_[i] = chipDivisor_ != 0 ? chipCounters_[i] / chipDivisor_ : chipCounters_[i];
        if (chipFrames_[i] < 0 ||
            static_cast<size_t>(chipFrames_[i]) >= mapData_.animatedTables[i].Size()) {
            chipCounters_[i] = 0;
            chipFrames_[i] = 0;
        }
    }
}

// ---- drawing through the camera ----

void MapBase::MapSprShow::ShowSprite(Sprite* sprite) {
    if (!sprite->IsVisible()) {
        return;
    }
    const MapPoint camera = map_->camera_;
    // A sprite at or behind the camera depth is not drawn, which also keeps depth away from 0 in
    // the divisions below.
    const double depth = sprite->GetZ() - camera.z;
    if (depth <= 0) {
        return;
    }
    // With the camera at (0, 0, -1), a sprite at x 10 and z 1 has depth 2, so it lands at 5 +
    // halfWidth_.
    const int32_t screenX = ClampToInt32((sprite->GetX() - camera.x) / depth + map_->halfWidth_);
    const int32_t screenY = ClampToInt32((sprite->GetY() - camera.y) / depth + map_->halfHeight_);
    const SpriteDefinition* d = sprite->GetCurrentDefinition();
    const int32_t w = d ? d->image.width : 0, h = d ? d->image.height : 0;
    const int32_t ox = d ? d->originX : 0, oy = d ? d->originY : 0;
    const int32_t direction = sprite->GetDirection();
    // The rotation centre is measured from the image's left edge. Mirroring flips the origin's
    // side and adds the odd pixel: for w 5 and ox 1, direction 0 gives 1 and direction 1 gives 4.
    // The angle is also negated when mirrored.
    int32_t centerX = direction == 0 ? -ox + w / 2 : ox + w / 2;
    if (direction == 1) {
        centerX += w % 2;
    }
    const int32_t centerY = h / 2 - oy;
    const double angle = direction != 0 ? -sprite->GetAngle() : sprite->GetAngle();
    sprite->Draw(screenX, screenY, centerX, centerY, sprite->GetScale() / depth, angle,
                 d ? d->image.handle : -1, 1, direction);
}

void MapBase::MapSprShow::ShowMap(int32_t layer, int32_t type, double dx, double dy, double dz) {
    const MapData& data = map_->mapData_;
    if (layer < 0 || layer >= data.layerCount) {
        return;
    }
    const MapPoint camera = map_->camera_;
    const MapPoint offset = map_->viewOffset_;
    const double depth = offset.z + dz - camera.z;
    if (depth <= 0) {
        return;
    }
    // The chip size shrinks with depth, so chipSize 32 at depth 2 draws 16 pixels wide. Rows and
    // columns wholly off screen are skipped.
    const double size = data.chipSize / depth;
    const double left0 = (offset.x + dx - camera.x) / depth + map_->halfWidth_;
    double top = (offset.y + dy - camera.y) / depth + map_->halfHeight_;
    for (int32_t r = 0; r < data.height; ++r, top += size) {
        const double bottom = top + size;
        if (bottom < 0 || top >= map_->screenHeight_) {
            continue;
        }
        double left = left0;
        for (int32_t c = 0; c < data.width; ++c, left += size) {
            const double right = left + size;
            if (right < 0 || left >= map_->screenWidth_) {
                continue;
            }
            const BitmapChipIndex* cell = data.GetCell(layer, c, r);
            if (!cell->present) {
                continue;
            }
            const int32_t picture = data.GetChipGraph(layer, c, r, map_->chipFrames_);
            if (picture < 0) {
                continue;
            }
            const int8_t attribute = data.GetAttribute(c, r);
            const bool drawn =
                type == 2 || (type == 0 && attribute >= 0) || (type == 1 && attribute == -1);
            if (drawn && DrawExtendGraph(ClampToInt32(left), ClampToInt32(top), ClampToInt32(right),
                                         ClampToInt32(bottom), picture, 1) == -1) {
                LogError(u"MapBase::MapSprShow::ShowMap DrawExtendGraph error");
            }
        }
    }
}

void MapBase::MapSprShow::ShowSpritesBySide(int32_t side) {
    const double offsetZ = map_->viewOffset_.z;
    for (const SpriteBox& box : map_->live_) {
        const double z = box.sprite->GetZ();
        // Side 0 stops at the first sprite not beyond the offset depth. This assumes the list is
        // sorted by descending z; side 1 skips sprites instead.
        if (side == 0 && !(z > offsetZ)) {
            return;
        }
        if (side == 1 && !(z <= offsetZ)) {
            continue;
        }
        ShowSprite(box.sprite);
    }
}

void MapBase::MapSprShow::ShowSpritesInDepthRange(double from, double to) {
    const double offsetZ = map_->viewOffset_.z;
    for (const SpriteBox& box : map_->live_) {
        const double z = box.sprite->GetZ();
        // The range is half-open: from is included and to is not.
        if (offsetZ + from <= z && z < offsetZ + to) {
            ShowSprite(box.sprite);
        }
    }
}
