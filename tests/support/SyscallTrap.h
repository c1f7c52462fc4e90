#pragma once

#include <initializer_list>

#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

// Makes the given system calls of this process fail with `error`, or end the process on
// the spot when `error` is 0 (what it had done by then stays, as after a kill). Meant for
// a forked child that runs one operation and exits: it shows what the operation does
// right before a call, or that it checks the call's outcome. False when the kernel
// refuses the filter.
inline bool trapSyscalls(std::initializer_list<long> calls, int error)
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    constexpr unsigned archOffset = offsetof(seccomp_data, arch);
    constexpr unsigned nrOffset = offsetof(seccomp_data, nr);
    const unsigned action = error == 0 ? SECCOMP_RET_KILL_PROCESS
                                       : SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA);
    sock_filter program[64];
    unsigned n = 0;
    program[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, archOffset);
    program[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0);
    program[n++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    program[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, nrOffset);
    for (const long call : calls) {
        if (n + 3 > sizeof program / sizeof *program)
            return false;
        program[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1);
        program[n++] = BPF_STMT(BPF_RET | BPF_K, action);
    }
    program[n++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_fprog filter{static_cast<unsigned short>(n), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
