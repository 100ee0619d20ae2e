// Runs a program under a limit on its address space, as `ulimit -v` does in a shell:
//   vz_address_limit <kilobytes> <program> [<argument> ...]
// or under a limit on its open files or on the size of a file it writes, as `ulimit -n` and
// `ulimit -f` do, on its stack as `ulimit -s` does (soft and hard; `stack-soft=` the soft limit
// alone, as `ulimit -S -s`), or on its processor time as `ulimit -S -t` does (the soft limit
// alone):
//   vz_address_limit nofile=<files> <program> [<argument> ...]
//   vz_address_limit fsize=<kilobytes> <program> [<argument> ...]
//   vz_address_limit stack=<kilobytes> | stack-soft=<kilobytes> <program> [<argument> ...]
//   vz_address_limit cpu-soft=<seconds> <program> [<argument> ...]
// The limit is set on this small process, the program is started from it (posix_spawn, the
// environment as given), and this process ends as the program did: its exit status, or 128 plus
// the signal that ended it. A signal this process receives (SIGINT, SIGTERM, SIGHUP) is passed
// on to the program. The test process itself cannot lower its own limit for a child: its BLAS
// threads already hold more address space than the limits tried (and a lower limit on its files
// or on a file's size would hold for the test itself as well).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern char** environ;

namespace {
volatile pid_t child = 0;
extern "C" void pass_on(int signal) {
  if (child > 0) kill(child, signal);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vz_address_limit [nofile=|fsize=|stack=|stack-soft=|cpu-soft=]<amount> <program> [<argument> ...]\n");
    return 2;
  }
  int resource = RLIMIT_AS;
  unsigned long long unit = 1024ULL;
  const char* amount = argv[1];
  if (std::strncmp(amount, "nofile=", 7) == 0) {
    resource = RLIMIT_NOFILE;
    unit = 1;
    amount += 7;
  } else if (std::strncmp(amount, "fsize=", 6) == 0) {
    resource = RLIMIT_FSIZE;
    amount += 6;
  }
  bool soft_only = false;
  if (std::strncmp(amount, "stack=", 6) == 0) {
    resource = RLIMIT_STACK;
    amount += 6;
  } else if (std::strncmp(amount, "stack-soft=", 11) == 0) {
    resource = RLIMIT_STACK;
    soft_only = true;
    amount += 11;
  } else if (std::strncmp(amount, "cpu-soft=", 9) == 0) {
    resource = RLIMIT_CPU;
    unit = 1;
    soft_only = true;
    amount += 9;
  }
  char* end = nullptr;
  const unsigned long long n = std::strtoull(amount, &end, 10);
  if (end == amount || *end != '\0') return 2;
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return 2;
  limit.rlim_cur = static_cast<rlim_t>(n * unit);
  if (!soft_only) limit.rlim_max = limit.rlim_cur;
  if (setrlimit(resource, &limit) != 0) return 2;
  struct sigaction how {};
  how.sa_handler = pass_on;
  sigemptyset(&how.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &how, nullptr);
  // The program and this process in a group of their own, which a test can end as a whole.
  setpgid(0, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 127;
  child = pid;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
