// Base of the values handed to scenes and to objects created by class name.
#pragma once

class SendValue {
public:
    virtual ~SendValue() = default;
};
