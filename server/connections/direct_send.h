// A socket write made as the sendto system call itself, inline where it is called.
#pragma once

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Writes without blocking and without SIGPIPE; the bytes the kernel took, or -errno.
//
// A full map's broadcast makes 69 of these a request, so two costs of the usual call are avoided:
// the C library's send is a cancellation point in a process that has ever had a second thread
// (two atomic operations around the call; the server cancels no thread), and each function return
// after a system call is mispredicted (the kernel's deep calls have emptied the processor's
// return predictor), so the call is made inline in the turn's write loop rather than some calls
// down from it.
[[gnu::always_inline]] inline long SendNow(int descriptor, const char* bytes, std::size_t length) {
#if defined(__x86_64__)
    long result = SYS_sendto;
    register long flags asm("r10") = MSG_DONTWAIT | MSG_NOSIGNAL;
    register long address asm("r8") = 0;
    register long addressLength asm("r9") = 0;
    asm volatile("syscall"
                 : "+a"(result)
                 : "D"(static_cast<long>(descriptor)), "S"(bytes), "d"(length), "r"(flags),
                   "r"(address), "r"(addressLength)
                 : "rcx", "r11", "memory");
    return result;
#else
    const long result =
        ::syscall(SYS_sendto, descriptor, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL, nullptr, 0);
    return result < 0 ? -errno : result;
#endif
}
