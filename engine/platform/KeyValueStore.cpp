/*
 * Gives each stored kind a lower-case word; a number outside the enum reads "unknown".
 */
#include "engine/platform/KeyValueStore.h"

namespace engine {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
    }
    return "unknown";
}

}  // namespace engine
