// The compass: held on a scene without the status window, it shows needles toward the map's
// springs and toilets in the lower right of the screen; used, it lists their offsets from the
// heroine in a message.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <list>
#include <string>
#include <utility>

class MapData;

class ItemCompass : public ItemExtensionProc, public InstanceGenerator {
public:
    // Pixel positions of placement-layer cells.
    using Places = std::list<std::pair<double, double>>;

    // The display is set up once per behaviour object, that is once per scene, and only where
    // the status window is off.
    void OnHeldUpdate(Heroine* heroine) override;
    // Use: the list of places opens once the item window has closed.
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;

    const Places& GetSprings() const { return springs_; }
    const Places& GetToilets() const { return toilets_; }
    bool IsDone() const { return done_; }

    // The cells of "水源(左向き)" and "水源(右向き)" into springs and of "トイレ位置" into
    // toilets; a name the map lacks adds nothing.
    static void CollectPlaces(const MapData& map, Places& springs, Places& toilets);
    // The used compass's message: one entry per place, its label and its offset from (x, y).
    static std::u16string PlaceListText(const MapData& map, double x, double y);

private:
    void SetUpDisplay();

    Places springs_;
    Places toilets_;
    bool done_ = false;
};
