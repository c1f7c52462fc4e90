#pragma once

// What the two clipboard keeper benches share: their command line, the keeper started
// with its text on a pipe, its memory and its end. No Qt.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char **environ;

namespace KeeperLife {

inline const char *benchName = "bench_keeper";

inline double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "%s: %s\n", benchName, what);
    std::exit(1);
}

// [--handed-over] [--timeout-ms N] TEXT -- PROGRAM [ARGS...]
struct Arguments {
    bool handedOver = false;
    double timeoutMs = 10000;
    std::string text;
    char **program = nullptr;
};

inline Arguments parse(int argc, char **argv)
{
    Arguments arguments;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--handed-over") == 0)
            arguments.handedOver = true;
        else if (std::strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc)
            arguments.timeoutMs = std::atof(argv[++i]);
        else
            break;
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0) {
        std::fprintf(stderr,
                     "usage: %s [--handed-over] [--timeout-ms N] TEXT -- PROGRAM [ARGS...]\n",
                     benchName);
        std::exit(1);
    }
    arguments.text = argv[i];
    arguments.program = argv + i + 2;
    return arguments;
}

// Starts the program with the message on its standard input, written and closed at once,
// and its output on /dev/null.
inline pid_t spawnWith(char **program, const std::string &message)
{
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pipe's write end would stay open in a requestor-less child otherwise.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = 0;
    if (posix_spawn(&pid, program[0], &actions, nullptr, program, environ) != 0)
        fail("could not start the program");
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (write(input[1], message.data(), message.size()) != ssize_t(message.size()))
        fail("could not write the text");
    close(input[1]);
    return pid;
}

inline long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Waits until the program, which has just lost the clipboard, has ended.
inline void awaitEnd(pid_t pid, double lostAt, double timeoutMs)
{
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return;
        if (nowMs() > lostAt + timeoutMs) {
            kill(pid, SIGKILL);
            fail("the program did not end when it lost the clipboard");
        }
        usleep(100);
    }
}

} // namespace KeeperLife
