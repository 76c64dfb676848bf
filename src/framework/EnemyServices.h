// What the windows and the heroine read of an enemy, for the folders below the enemies; the enemy
// base (enemies/) defines these.
#pragma once

#include <cstdint>
#include <string>

class EnemyBase;
class Sprite;

// The enemy's sprite part: its position, depth and id in the map.
Sprite& EnemySprite(EnemyBase& enemy);
// Its current hit points and the maximum of its table row (0 without a row).
double EnemyHitPoints(const EnemyBase& enemy);
double EnemyMaxHitPoints(const EnemyBase& enemy);
// What a defeated enemy's experience is made of: its table row's level and growth per floor;
// false for an enemy without a row.
bool EnemyExperienceValues(const EnemyBase& enemy, int32_t& level, double& hpStatusUp,
                           double& attackPowerStatusUp);
// The attack power of the enemy table's first row of that class (scaled to the floor); false
// when the table has no such row.
bool EnemyTableAttackPower(const std::u16string& id, double& attackPower);
