// The scroll of return held up while its event takes the party home. A plain Mover: it stands
// still under the player's event unless the script enables the Mover group.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class ItemScrollOfReturnUse : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    ItemScrollOfReturnUse();

    void Update() override;

    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}
};
