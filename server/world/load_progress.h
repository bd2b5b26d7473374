// The callback a loader runs after each entry, so that start-up can let its window repaint and
// its timers tick while a long load runs.
#pragma once

#include <functional>

using LoadProgress = std::function<void()>;
