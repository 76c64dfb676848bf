// What the play-test driver's --state file holds: the running scene, the player, the flags that
// are set and the enemies on the map, one "key value ..." line each, so a test can read where a
// run ended.
#pragma once

#include <string>

// The running game as lines of UTF-8 text:
//   scene NAME                      the scenario scene's event class name ("-" when none)
//   deepest_floor N
//   player x X y Y direction D hp HP level L mode M        (when there is a player)
//   purse coins C water W food F bladder B bowel P experience E     (when there is a player)
//   item ID [equipped]              each item she carries, in her list's order
//   flag NAME VALUE                 every game flag that is not 0, by its name ("#ID" unnamed)
//   enemy CLASS x X y Y mode MODE hp HP                     each live enemy of the current map
std::string DescribeGameState();
