#pragma once
// Running something in a child process and watching it: its exit status, what it wrote on
// stderr, how long it took and its peak memory. A child that outlives its time is killed, so a
// test of something that must never hang fails instead of hanging.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

struct ChildRun {
  int status = -1;   // the exit status, or 128 + the signal that ended it
  std::string said;  // stderr
  double seconds = 0;
  long peakKb = 0;  // the child's peak resident memory
  bool hung = false;
};

// `child` runs in the child, its stdout on /dev/null and stderr into a pipe; what it returns is
// its exit status.
inline ChildRun runChild(const std::function<int()>& child, double limitSeconds) {
  ChildRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  auto began = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 2);
    close(pipeFds[1]);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    _exit(child());
  }
  close(pipeFds[1]);
  struct rusage usage {};
  int waitStatus = 0;
  for (;;) {
    struct pollfd in = {pipeFds[0], POLLIN, 0};
    if (poll(&in, 1, 10) > 0) {
      char chunk[4096];
      ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
      if (got > 0) run.said.append(chunk, static_cast<size_t>(got));
    }
    if (wait4(pid, &waitStatus, WNOHANG, &usage) == pid) break;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (run.seconds > limitSeconds) {
      run.hung = true;
      kill(pid, SIGKILL);
      wait4(pid, &waitStatus, 0, &usage);
      break;
    }
  }
  for (char chunk[4096];;) {
    ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    run.said.append(chunk, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return run;
}

// One of the build's programs, with `args`, without a display and in the C locale.
inline std::function<int()> buildProgram(const std::string& name, const std::vector<std::string>& args) {
  return [name, args] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("LC_ALL", "C", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string path = std::string(GLOSSAVO_BINARY_DIR) + "/" + name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    return 127;
  };
}
