#include "formats/TagLibUse.h"

namespace sarvello {

std::mutex& TagLibUse() {
    static std::mutex use;
    return use;
}

}  // namespace sarvello
