/*
 * Registers the probe's fields, so that the inspector can look them up by name.
 */
#include "tests/engine/debug/InspectorProbe.h"

REGISTER_COMPONENT(dbgtest::InspectorProbe, FIELD(speed), FIELD(count), FIELD(on), FIELD(label),
                   FIELD(offset), FIELD(depth), FIELD(tint), FIELD(mood), FIELD(target), FIELD(prefab),
                   FIELD(steps));
