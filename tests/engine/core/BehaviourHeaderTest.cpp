// A behaviour written against Behaviour.h alone must be able to look up its
// siblings. The GetComponent family is defined with GameObject; the lookup
// below is compiled in a file that includes nothing else of the engine, so it
// would not link if that definition were out of its reach.
#include "engine/core/Behaviour.h"
#include "BehaviourHeaderTest.h"

namespace zintaro::test {

Lamp* Switch::FindLamp() const { return GetComponent<Lamp>(); }

}  // namespace zintaro::test
