/*
 * Default answers for the debug flag and the version, both fixed when compiling.
 */
#include "engine/platform.h"

namespace engine {

bool Platform::IsDebugBuild() const {
#ifdef LUDO_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

std::string Platform::Version() const {
#ifdef LUDO_VERSION
    return LUDO_VERSION;
#else
    return "0.0.0";
#endif
}

}  // namespace engine
