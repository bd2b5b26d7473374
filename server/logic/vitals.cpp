// Full vitals of a slot's current character. Placeholder until the stats rules: no clamp above.
#include "server/logic/vitals.h"

#include <limits>

Long CharFullHP(int) {
    return std::numeric_limits<Long>::max();
}
Long CharFullMP(int) {
    return std::numeric_limits<Long>::max();
}
Long CharFullSP(int) {
    return std::numeric_limits<Long>::max();
}
