/*
 * Registers EventEnding2 by class name so it can be created.
 */
#include "scenes/EventEnding2.h"

namespace {

void RegisterEnding() {
    InstanceGenerator::Register<EventEnding2>(u"EventEnding2");
}

const InstanceGenerator::Registrar registrar(&RegisterEnding);

} // namespace
