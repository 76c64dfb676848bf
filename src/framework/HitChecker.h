// Finds which sprites touch which. Sprites file requests during their update; after the root
// map's run, Collect files every live sprite into a 2 x 2 grid over the camera's view and
// Resolve tests each request against the sprites sharing a cell with the requester and tells
// the requester through Sprite::OnHit, once per request.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "framework/Sprite.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class MapBase;

// Request rectangle kinds.
constexpr int32_t kHitBodyRects = 0;
constexpr int32_t kHitAttackRects = 1;
constexpr int32_t kHitEnabledAttackRects = 2;

// One byte per rectangle; a rectangle whose byte is 0 is not tested.
using HitSwitches = std::array<uint8_t, 4>;

struct HitRequest {
    Sprite* requester = nullptr;
    RefObjId requesterId;
    int32_t requesterKind = 0;
    int32_t candidateKind = 0;
    bool firstOnly = false;
    int32_t groupMask = 0;
    double depthTolerance = 0.0;
    RefObj<SendValue> payload;
    std::optional<HitSwitches> requesterSwitches;
    std::optional<HitSwitches> candidateSwitches;
    bool done = false;
};

struct HitResult {
    Sprite* requester = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<HitInfo> infos;
    RefObj<SendValue> payload;
};

// Laid out to hand request lists to worker threads; the checker is built with one list, which
// is resolved on the calling thread, so the pool starts no thread and never receives work.
class ThreadPool {
public:
    ThreadPool();
    ~ThreadPool();
    size_t SlotCount() const { return slots_; }

private:
    size_t slots_;
    bool stop_ = false;
};

class HitChecker {
public:
    HitChecker(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual ~HitChecker();
    HitChecker(const HitChecker&) = delete;
    HitChecker& operator=(const HitChecker&) = delete;

    void RequestHitCheck(Sprite* requester, int32_t requesterKind, int32_t candidateKind,
                         int32_t groupMask, bool firstOnly,
                         const std::optional<HitSwitches>& requesterSwitches,
                         const std::optional<HitSwitches>& candidateSwitches, double depthTolerance,
                         RefObj<SendValue> payload);
    // Once a frame after the root map's run: carries the open requests over and files the
    // live sprites into the grid.
    void Collect(MapBase& map);
    // Once a frame after Collect: resolves the requests and calls every requester's OnHit.
    void Resolve();
    // Cancels the open requests of a sprite that leaves the map.
    void DiscardRequestsOf(Sprite* sprite);

    // The sprites of the map in the mask that overlap the sprite (attack rectangles on both
    // sides); true when out is not empty afterwards.
    static bool FindOverlapping(Sprite* sprite, const MapBase& map, int32_t groupMask,
                                bool firstOnly, std::vector<Sprite*>& out,
                                std::vector<HitInfo>* infos,
                                const std::optional<HitSwitches>& switches, double tolerance);
    static bool TestPair(Sprite* sprite, Sprite* other,
                         const std::optional<HitSwitches>& candidateSwitches, double tolerance);
    // The pair test of one request.
    static bool Intersect(Sprite* requester, Sprite* candidate, int32_t requesterKind,
                          int32_t candidateKind, int32_t groupMask, HitInfo* info,
                          const std::optional<HitSwitches>& requesterSwitches,
                          const std::optional<HitSwitches>& candidateSwitches, double tolerance);

    struct Rect {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    const std::vector<Rect>& Cells() const { return cells_; }
    const std::vector<Sprite*>& CellContents(int32_t cell) const { return contents_.at(cell); }
    size_t PendingRequestCount() const;

private:
    using RequestArray = std::vector<std::vector<HitRequest>>;

    // Cell sizes and cells from the grid area.
    void CutCells();
    void File(Sprite* sprite);
    void ResolveList(std::vector<HitRequest>& requests, std::vector<HitResult>& results);
    // The hits of one request into the scratch lists, cell by cell in filing order.
    void CollectHits(const HitRequest& request);

    int32_t cellsPerSide_ = 2;
    int32_t workerLists_ = 1;
    int32_t cellWidth_ = 0, cellHeight_ = 0;
    std::vector<Rect> cells_;
    Rect area_{0, 0, 1, 1};
    std::map<int32_t, std::vector<Sprite*>> contents_;
    RequestArray arrays_[2];
    RequestArray* current_ = &arrays_[0];
    RequestArray* other_ = &arrays_[1];
    std::vector<Sprite*> hitSprites_;
    std::vector<HitInfo> hitInfos_;
    std::vector<std::vector<HitResult>> results_;
    ThreadPool pool_;
};
