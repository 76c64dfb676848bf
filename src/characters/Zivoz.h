// The player's heroine. For now only what places her: she is made by name for the party and
// is the player heroine while she lives; her body comes with the heroine's actions.
#pragma once

#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

class Zivoz : public Heroine, public InstanceGenerator {
public:
    Zivoz();
    ~Zivoz() override;
};
