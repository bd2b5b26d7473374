// A stand-in for a slow or busy disk, loaded with LD_PRELOAD: every fsync and fdatasync of the
// process first sleeps SLOW_FSYNC_MS milliseconds (10 unless set), then does the real call.
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

namespace {

void Pause() {
    const char* text = std::getenv("SLOW_FSYNC_MS");
    const long ms = text != nullptr ? std::atol(text) : 10;
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0) {
    }
}

template <typename Call>
Call Real(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int descriptor) {
    static const auto real = Real<int (*)(int)>("fsync");
    Pause();
    return real(descriptor);
}

extern "C" int fdatasync(int descriptor) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    Pause();
    return real(descriptor);
}
