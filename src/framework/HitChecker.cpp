/*
 * Finds collisions between sprites through a grid laid over the camera's view. Requests filed with
 * RequestHitCheck wait in per-worker lists. Once a frame, Collect keeps the requests not yet done,
 * fits the grid to the view and files every live sprite into the cells its hit rectangles cover.
 * Resolve then tests each waiting request against the sprites sharing the requester's cells, and
 * only after every list is done does it call the OnHit handlers. FindOverlapping and TestPair test
 * at once, without the grid or the queue.
 */
#include "framework/HitChecker.h"

#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "framework/MapBase.h"

#include <thread>

namespace {

// A rectangle converted to world pixels for the pair test, with whether it takes part.
struct PairRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool used = false;
};

// The rectangles of a sprite's shown picture for a request kind; false when the kind or the
// definition's flags give none.
bool PairRects(const Sprite& sprite, int32_t kind, const std::optional<HitSwitches>& switches,
               std::array<PairRect, 4>& out) {
    const SpriteDefinition* d = sprite.GetCurrentDefinition();
    // Kinds run from the body rectangles to the enabled attack rectangles. Any other kind, or a
    // sprite with no shown picture, gives no rectangles.
    if (!d || kind < kHitBodyRects || kind > kHitEnabledAttackRects) {
        return false;
    }
    // Bit 0 of the definition's flags allows body hits; bit 1 allows attack hits.
    const uint8_t flags = kind == kHitBodyRects ? d->flags : d->flags >> 1;
    if (!(flags & 1)) {
        return false;
    }
    const std::array<uint8_t, 4> enabled = d->GetAttackRectFlags();
    const double s = sprite.GetScale(), X = sprite.GetX(), Y = sprite.GetY();
    const size_t count = kind == kHitBodyRects ? 2 : 4;
    for (size_t i = 0; i < 4; ++i) {
        PairRect& r = out[i];
        // Every slot is reset, so nothing from an earlier call is left in out.
        r = {};
        if (i >= count) {
            continue;
        }
        const SpriteRect& src = kind == kHitBodyRects ? d->bodyRects[i] : d->attackRects[i];
        if ((switches && (*switches)[i] == 0) || src.width == 0 || src.height == 0 ||
            (kind == kHitEnabledAttackRects && !enabled[i])) {
            continue;
        }
        r.w = ClampToInt32(src.width * s);
        r.h = ClampToInt32(src.height * s);
        r.y = ClampToInt32((static_cast<double>(src.y) + d->originY) * s + Y);
        const double dx = (static_cast<double>(src.x) + d->originX) * s;
        // Direction 0 lays the rectangle to the right of X; any other direction mirrors it. With X
        // 100, offset 10, scale 2 and width 8, it spans 120 to 136, or 64 to 80 when mirrored.
        r.x = sprite.GetDirection() == 0
                  ? ClampToInt32(dx + X)
                  : ClampToInt32(static_cast<double>(ClampToInt32(X - dx)) - r.w);
        r.used = r.w != 0 && r.h != 0;
    }
    return true;
}

// One axis of the contact point of two touching rectangles.
double ContactAxis(double ax, double aw, double bx, double bw) {
    // Treats each input as a centre with a reach on either side. When one span lies inside the
    // other, the inner centre is the result; otherwise it is the middle of the overlapping ends.
    // For a at 0 reach 10 and b at 15 reach 10: (5 + 10) / 2 = 7.5. Spans that do not meet give 0.
    if (bx - bw >= ax - aw && ax + aw >= bx + bw) {
        return bx;
    }
    if (ax - aw >= bx - bw && bx + bw >= ax + aw) {
        return ax;
    }
    if (bx - bw >= ax - aw && ax + aw >= bx - bw) {
        return (bx - bw + ax + aw) / 2;
    }
    if (bx + bw >= ax - aw && ax + aw >= bx + bw) {
        return (bx + bw + ax - aw) / 2;
    }
    return 0.0;
}

} // namespace

// hardware_concurrency may report 0, so there is always at least one slot.
ThreadPool::ThreadPool() : slots_(std::max(1u, std::thread::hardware_concurrency())) {}

ThreadPool::~ThreadPool() {
    stop_ = true;
}

HitChecker::HitChecker(int32_t x, int32_t y, int32_t width, int32_t height)
    : area_{x, y, width, height} {
    CutCells();
    // Creates an empty entry for each cell, so every cell has an entry from the start.
    for (int32_t i = 0; i < cellsPerSide_ * cellsPerSide_; ++i) {
        contents_[i];
    }
    for (RequestArray& array : arrays_) {
        array.resize(static_cast<size_t>(workerLists_));
    }
    results_.resize(static_cast<size_t>(workerLists_));
}

HitChecker::~HitChecker() = default;

void HitChecker::CutCells() {
    const int32_t n = cellsPerSide_;
    // The last column and row take the remainder: a width of 1003 in 8 columns gives 125 each and
    // 128 for the last. A width below the count gives 0-wide cells.
    cellWidth_ = area_.width / n;
    cellHeight_ = area_.height / n;
    cells_.assign(static_cast<size_t>(n * n), {});
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            Rect& cell = cells_[static_cast<size_t>(r * n + c)];
            // Summed as doubles and held to the range: a far camera puts the area at its ends.
            cell = {
                ClampToInt32(static_cast<double>(area_.x) + static_cast<double>(c) * cellWidth_),
                ClampToInt32(static_cast<double>(area_.y) + static_cast<double>(r) * cellHeight_),
                cellWidth_, cellHeight_};
            if (c == n - 1) {
                cell.width = area_.width - (n - 1) * cellWidth_;
            }
            if (r == n - 1) {
                cell.height = area_.height - (n - 1) * cellHeight_;
            }
        }
    }
}

void HitChecker::RequestHitCheck(Sprite* requester, int32_t requesterKind, int32_t candidateKind,
                                 int32_t groupMask, bool firstOnly,
                                 const std::optional<HitSwitches>& requesterSwitches,
                                 const std::optional<HitSwitches>& candidateSwitches,
                                 double depthTolerance, RefObj<SendValue> payload) {
    // The requester's serial modulo the number of worker lists picks the list, so all of one
    // sprite's requests stay in one list, in the order filed.
    HitRequest request;
    request.requester = requester;
    request.requesterId = requester->GetId();
    request.requesterKind = requesterKind;
    request.candidateKind = candidateKind;
    request.firstOnly = firstOnly;
    request.groupMask = groupMask;
    request.depthTolerance = depthTolerance;
    request.payload = std::move(payload);
    request.requesterSwitches = requesterSwitches;
    request.candidateSwitches = candidateSwitches;
    (*current_)[requester->GetSerial() % static_cast<uint64_t>(workerLists_)].push_back(
        std::move(request));
}

// Marks the requests done rather than erasing them: Resolve skips them and the next Collect leaves
// them out.
void HitChecker::DiscardRequestsOf(Sprite* sprite) {
    const RefObjId id = sprite->GetId();
    for (std::vector<HitRequest>& list : *current_) {
        for (HitRequest& request : list) {
            if (request.requesterId == id) {
                request.done = true;
            }
        }
    }
}

size_t HitChecker::PendingRequestCount() const {
    size_t count = 0;
    for (const std::vector<HitRequest>& list : *current_) {
        for (const HitRequest& request : list) {
            count += request.done ? 0 : 1;
        }
    }
    return count;
}

void HitChecker::Collect(MapBase& map) {
    for (auto& [cell, sprites] : contents_) {
        sprites.clear();
    }
    // Only requests not yet done move to the other buffer, in order, so those resolved last frame
    // and those discarded are dropped. After the swap, this buffer becomes the current list.
    for (size_t w = 0; w < current_->size(); ++w) {
        std::vector<HitRequest>& old = (*other_)[w];
        old.clear();
        for (const HitRequest& request : (*current_)[w]) {
            if (!request.done) {
                old.push_back(request);
            }
        }
    }
    std::swap(current_, other_);

    const MapPoint camera = map.GetCamera();
    // The view grows with the camera's distance behind 0. A 640 x 480 screen with the camera at
    // (1000, 500) and z -2 gives x 360, y 20, 1280 x 960. A z of 0 or more gives an empty area,
    // and File then files nothing.
    const double a = -camera.z > 0 ? -camera.z : 0.0;
    const int32_t sw = map.GetScreenWidth(), sh = map.GetScreenHeight();
    area_.x = ClampToInt32(camera.x - (sw / 2) * a);
    area_.y = ClampToInt32(camera.y - (sh / 2) * a);
    area_.width = ClampToInt32(sw * a);
    area_.height = ClampToInt32(sh * a);
    CutCells();

    for (const SpriteBox& box : map.GetLiveList()) {
        File(box.sprite);
    }
}

void HitChecker::File(Sprite* sprite) {
    // The cells are cleared and the checker recorded first, so a sprite that files nothing keeps
    // no cells from the last frame and gets no grid hits.
    sprite->GridCells().clear();
    sprite->SetFilingHitChecker(this);
    const SpriteDefinition* d = sprite->GetCurrentDefinition();
    // A view that makes cells 0 pixels wide or high files nothing.
    if (!d || !(d->flags & (kDefinitionBodyHits | kDefinitionAttackHits)) || cellWidth_ <= 0 ||
        cellHeight_ <= 0) {
        return;
    }
    std::array<WorldRect, 2> body;
    std::array<WorldRect, 4> attack;
    sprite->GetWorldHitRects(body, attack);
    int32_t left = 99999999, top = 99999999, right = -99999999, bottom = -99999999;
    auto include = [&](const WorldRect& r) {
        if (r.left == r.right || r.top == r.bottom) {
            return;
        }
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    };
    if (d->flags & kDefinitionBodyHits) {
        for (const WorldRect& r : body) {
            include(r);
        }
    }
    if (d->flags & kDefinitionAttackHits) {
        for (const WorldRect& r : attack) {
            include(r);
        }
    }
    // In 64 bits: positions and the area may lie anywhere in the 32-bit range.
    const int64_t wide = int64_t{right} - left, high = int64_t{bottom} - top;
    const int64_t x = area_.x, y = area_.y;
    // Only a box that reaches into the area is filed, and only when its right minus left and its
    // bottom minus top each lie outside -1 to 1.
    if (!(left < x + area_.width && top < y + area_.height && right >= x && bottom >= y &&
          (wide < -1 || wide > 1) && (high < -1 || high > 1))) {
        return;
    }
    const int32_t n = cellsPerSide_;
    const int64_t last = n - 1;
    // Integer division picks the cells, clamped to the grid. With area x 360 and cell width 160, a
    // box from 500 to 700 gives columns 0 to 2. A box past the area's right edge stops at the last
    // column.
    const auto firstColumn = static_cast<int32_t>(std::max<int64_t>(0, (left - x) / cellWidth_));
    const auto firstRow = static_cast<int32_t>(std::max<int64_t>(0, (top - y) / cellHeight_));
    const auto lastColumn = static_cast<int32_t>(std::min(last, (right - x) / cellWidth_));
    const auto lastRow = static_cast<int32_t>(std::min(last, (bottom - y) / cellHeight_));
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        for (int32_t c = firstColumn; c <= lastColumn; ++c) {
            // A sprite goes into every cell its box touches, and GridCells records those cells for
            // its own requests.
            contents_[r * n + c].push_back(sprite);
            sprite->GridCells().push_back(r * n + c);
        }
    }
}

void HitChecker::Resolve() {
    // Every list is resolved before any handler runs, so the lists and the cells stay unchanged
    // while they are tested.
    for (size_t w = 0; w < current_->size(); ++w) {
        results_[w].clear();
        ResolveList((*current_)[w], results_[w]);
    }
    // Handlers may file requests (resolved next frame) and remove sprites (queued by the map).
    for (std::vector<HitResult>& list : results_) {
        for (HitResult& result : list) {
            result.requester->OnHit(result.sprites, result.infos, result.payload);
        }
    }
}

void HitChecker::ResolveList(std::vector<HitRequest>& requests, std::vector<HitResult>& results) {
    const size_t count = requests.size();
    // Each waiting request gets a result, with empty lists when nothing was hit, so OnHit runs for
    // it either way.
    for (size_t i = 0; i < count; ++i) {
        HitRequest& request = requests[i];
        if (request.done) {
            continue;
        }
        CollectHits(request);
        results.push_back({request.requester, hitSprites_, hitInfos_, request.payload});
        request.done = true;
    }
}

void HitChecker::CollectHits(const HitRequest& request) {
    hitSprites_.clear();
    hitInfos_.clear();
    // Only the cells the requester was last filed into are searched. A candidate that shares
    // several of them is tested once per shared cell.
    for (int32_t cell : request.requester->GridCells()) {
        for (Sprite* candidate : contents_[cell]) {
            HitInfo info;
            if (Intersect(request.requester, candidate, request.requesterKind,
                          request.candidateKind, request.groupMask, &info,
                          request.requesterSwitches, request.candidateSwitches,
                          request.depthTolerance)) {
                hitSprites_.push_back(candidate);
                hitInfos_.push_back(info);
                if (request.firstOnly) {
                    return;
                }
            }
        }
    }
}

bool HitChecker::Intersect(Sprite* requester, Sprite* candidate, int32_t requesterKind,
                           int32_t candidateKind, int32_t groupMask, HitInfo* info,
                           const std::optional<HitSwitches>& requesterSwitches,
                           const std::optional<HitSwitches>& candidateSwitches, double tolerance) {
    // The candidate needs a bit of groupMask and a shown picture, must be hittable, and must not
    // be the requester.
    if (!candidate || !(candidate->GetSpriteGroup() & groupMask) ||
        !candidate->GetCurrentDefinition() || !candidate->IsHittable() || candidate == requester) {
        return false;
    }
    std::array<PairRect, 4> b, a;
    if (!PairRects(*candidate, candidateKind, candidateSwitches, b) ||
        !PairRects(*requester, requesterKind, requesterSwitches, a)) {
        return false;
    }
    const double rz = requester->GetZ(), cz = candidate->GetZ();
    // Depths must differ by less than tolerance: 1.0 and 1.5 pass with tolerance 1.0 but not with
    // 0.5, and a tolerance of 0 or less passes nothing.
    if (!(rz < cz + tolerance && cz < rz + tolerance)) {
        return false;
    }
    // The first pair of used rectangles that overlap decides the result; rectangles that only
    // touch at an edge do not count. The contact point is found per axis, and its depth is the
    // mean of the two.
    for (const PairRect& A : a) {
        for (const PairRect& B : b) {
            // Sums in 64 bits: converted rectangles may lie at the ends of the 32-bit range.
            if (!A.used || !B.used ||
                !(A.x < int64_t{B.x} + B.w && B.x < int64_t{A.x} + A.w &&
                  A.y < int64_t{B.y} + B.h && B.y < int64_t{A.y} + A.h)) {
                continue;
            }
            if (info) {
                info->x = ContactAxis(A.x, A.w, B.x, B.w);
                info->y = ContactAxis(A.y, A.h, B.y, B.h);
                info->z = (rz + cz) / 2;
            }
            return true;
        }
    }
    return false;
}

bool HitChecker::FindOverlapping(Sprite* sprite, const MapBase& map, int32_t groupMask,
                                 bool firstOnly, std::vector<Sprite*>& out,
                                 std::vector<HitInfo>* infos,
                                 const std::optional<HitSwitches>& switches, double tolerance) {
    std::vector<Sprite*> candidates;
    // Tests every sprite of the groups on the map rather than the grid, using attack rectangles on
    // both sides and switches only on the sprite's side.
    map.CollectSpritesByGroup(candidates, groupMask, false);
    for (Sprite* candidate : candidates) {
        HitInfo info;
        if (Intersect(sprite, candidate, kHitAttackRects, kHitAttackRects, groupMask, &info,
                      switches, std::nullopt, tolerance)) {
            out.push_back(candidate);
            if (infos) {
                infos->push_back(info);
            }
            if (firstOnly) {
                break;
            }
        }
    }
    // out is appended to, not cleared, so entries it held before the call also make this true.
    return !out.empty();
}

bool HitChecker::TestPair(Sprite* sprite, Sprite* other,
                          const std::optional<HitSwitches>& candidateSwitches, double tolerance) {
    // The mask is the other sprite's own group, so the group test fails only for group 0. No
    // contact point is computed.
    return other &&
           Intersect(sprite, other, kHitAttackRects, kHitAttackRects, other->GetSpriteGroup(),
                     nullptr, std::nullopt, candidateSwitches, tolerance);
}
