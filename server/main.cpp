// Holdmar, the game server.
#include <cstdio>

int main() {
    std::puts("holdmar: not runnable yet");
    return 0;
}
