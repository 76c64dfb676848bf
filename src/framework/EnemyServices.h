// What the windows read of an enemy, for the folders below the enemies; the enemy base
// (enemies/) defines these.
#pragma once

class EnemyBase;
class Sprite;

// The enemy's sprite part: its position, depth and id in the map.
Sprite& EnemySprite(EnemyBase& enemy);
// Its current hit points and the maximum of its table row (0 without a row).
double EnemyHitPoints(const EnemyBase& enemy);
double EnemyMaxHitPoints(const EnemyBase& enemy);
