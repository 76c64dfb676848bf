// What the shop and the inn do to the heroine.
#include "characters/Heroine.h"
#include "framework/ShopServices.h"

void HeroineFullRecovery(Heroine& heroine) {
    heroine.FullRecovery();
}
