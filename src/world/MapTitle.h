// The title screen's map: a plain map on a fixed file, drawn as its three chip layers with every
// sprite in front of them.
#pragma once

#include "framework/MapBase.h"

#include <string>

class MapTitle : public MapBase {
public:
    MapTitle() : MapBase(&MapTitle::FileName) {}

    static std::u16string FileName() { return u"data\\title.mpda"; }

    void Draw(MapSprShow& drawer) override;
};
