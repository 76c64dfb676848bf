// Mixed into every shot class, so that other objects can cancel a shot.
#pragma once

class IShot {
public:
    virtual ~IShot() = default;
    // Ends the shot, as a rule by removing it from the current map.
    virtual void Cancel() = 0;
};
