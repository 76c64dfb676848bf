// The bug glass: carried onto floor 6 it reveals the map's hidden steps, once per scene.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemBugGlass : public ItemExtensionProc, public InstanceGenerator {
public:
    // The first run shows a MapD06's hidden layer; later runs do nothing on any map.
    void OnHeldUpdate(Heroine* heroine) override;

    bool IsDone() const { return done_; }

private:
    bool done_ = false;
};
