#include "core/os_start.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/log_heading.hpp"
#include "core/stop_causes.hpp"
#include "core/stop_signals.hpp"

extern char** environ;

namespace vz::os {
namespace {

constexpr const char* blas_threads_lead = "OPENBLAS_NUM_THREADS=";
// The setting the library finds: the name and up to ten digits.
char setting[32] = "OPENBLAS_NUM_THREADS=1";
// The entry whose place the setting took, and where (null: none).
char* displaced = nullptr;
char** displaced_at = nullptr;
// What the setting gave, for the run's report.
blas_settlement settled;

bool begins_with(const char* entry, const char* lead) { return std::strncmp(entry, lead, std::strlen(lead)) == 0; }

// Read by the OpenMP, Fortran, BLAS or C libraries as they start (or by the loader).
bool read_as_libraries_start(const char* entry) {
  static const char* const leads[] = {"OMP_", "GOMP_", "KMP_", "GFORTRAN_", "OPENBLAS_", "GOTO_", "GLIBC", "LD_", "MALLOC_"};
  for (const char* lead : leads)
    if (begins_with(entry, lead)) return true;
  return false;
}

// The number of threads a value chooses (0: none).
unsigned long long threads_of(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  // The library reads the value as a C int: a larger one is no number to it either.
  unsigned long long n = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    n = n * 10 + static_cast<unsigned long long>(*c - '0');
    if (n > 2147483647ULL) return 0;
  }
  return n;
}

// The position of the first entry of the name OPENBLAS_NUM_THREADS (the one the library reads),
// -1 when none.
std::ptrdiff_t blas_entry(char* const* envp) {
  for (std::ptrdiff_t i = 0; envp[i] != nullptr; ++i)
    if (begins_with(envp[i], blas_threads_lead)) return i;
  return -1;
}

bool limited(unsigned long long address_space_limit) {
  return address_space_limit != static_cast<unsigned long long>(RLIM_INFINITY);
}

}  // namespace

bool blas_threads_chosen(const char* value) { return threads_of(value) > 0; }

unsigned long long blas_threads_allowed(unsigned long long address_space_limit, unsigned long long stack_limit) {
  if (!limited(address_space_limit)) return ~0ULL;
  // The stack of a thread: the limit on the stack, or the largest default of the system's thread
  // library where there is none.
  const unsigned long long stack =
      stack_limit == static_cast<unsigned long long>(RLIM_INFINITY) ? 32ULL << 20 : stack_limit;
  const unsigned long long per_thread = blas_thread_buffer_bytes + stack;
  return std::max(1ULL, address_space_limit / 2 / per_thread);
}

std::ptrdiff_t blas_threads_slot(char* const* envp, unsigned long long address_space_limit,
                                 unsigned long long stack_limit) {
  if (!limited(address_space_limit) || envp == nullptr) return -1;
  if (const std::ptrdiff_t at = blas_entry(envp); at >= 0) {
    // Set to no number of threads, it is as if it were not set; set to more than the limit
    // allows, it is lowered. The setting takes its place.
    const unsigned long long chosen = threads_of(envp[at] + std::strlen(blas_threads_lead));
    return chosen == 0 || chosen > blas_threads_allowed(address_space_limit, stack_limit) ? at : -1;
  }
  for (std::ptrdiff_t i = 0; envp[i] != nullptr; ++i)
    if (!read_as_libraries_start(envp[i])) return i;
  return -1;
}

unsigned long long blas_threads_set(char* const* envp, unsigned long long address_space_limit,
                                    unsigned long long stack_limit) {
  if (blas_threads_slot(envp, address_space_limit, stack_limit) < 0) return 0;
  const std::ptrdiff_t at = blas_entry(envp);
  const unsigned long long chosen = at < 0 ? 0 : threads_of(envp[at] + std::strlen(blas_threads_lead));
  return chosen == 0 ? 1 : std::min(chosen, blas_threads_allowed(address_space_limit, stack_limit));
}

void settle_blas_threads(char** envp, unsigned long long address_space_limit, unsigned long long stack_limit) {
  if (displaced != nullptr) return;
  const std::ptrdiff_t slot = blas_threads_slot(envp, address_space_limit, stack_limit);
  if (slot < 0) return;
  // The digits written by hand: the libraries (the C library's formatting among them) have not
  // started.
  unsigned long long n = blas_threads_set(envp, address_space_limit, stack_limit);
  const std::ptrdiff_t entry = blas_entry(envp);
  settled = {n, entry < 0 ? 0 : threads_of(envp[entry] + std::strlen(blas_threads_lead))};
  char digits[24];
  std::size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && k < 10);
  char* p = setting + std::strlen(blas_threads_lead);
  while (k > 0) *p++ = digits[--k];
  *p = '\0';
  displaced = envp[slot];
  displaced_at = &envp[slot];
  envp[slot] = setting;
}

void restore_environment(char** env) {
  if (displaced == nullptr) return;
  // Where the array was copied meanwhile (an entry set), the copy holds the setting too.
  for (char** e = env; e != nullptr && *e != nullptr; ++e)
    if (*e == setting) *e = displaced;
  if (*displaced_at == setting) *displaced_at = displaced;
  displaced = nullptr;
  displaced_at = nullptr;
}

blas_settlement blas_threads_settled() { return settled; }

namespace {
// The signal mask the process was started with, while the stop signals are blocked.
sigset_t started_mask;
bool blocked = false;

void stop_mask(sigset_t& mask) {
  sigemptyset(&mask);
  int signals[96];
  const std::size_t n = stop_signals::stop_set(signals, sizeof signals / sizeof signals[0]);
  for (std::size_t k = 0; k < n; ++k) sigaddset(&mask, signals[k]);
}
}  // namespace

void take_stop_signals() {
  // Noted, and held until the run can stop (core/stop_signals.hpp).
  stop_signals::hold();
  stop_signals::install();
  // Blocked while the libraries start: the threads they start (the BLAS library's) inherit the
  // mask, so that a signal goes to the program's own thread, which takes the blocked ones as soon
  // as they are unblocked again.
  sigset_t stop;
  stop_mask(stop);
  blocked = sigprocmask(SIG_BLOCK, &stop, &started_mask) == 0;
}

void after_libraries_started() {
  if (!blocked) return;
  blocked = false;
  // The mask the process was started with, but that the stop signals are the run's: one blocked
  // by the process that started it (a mask it should not have handed on) is unblocked too.
  sigset_t stop;
  stop_mask(stop);
  sigprocmask(SIG_SETMASK, &started_mask, nullptr);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

stack_settlement settle_stack_limit(unsigned long long soft, unsigned long long hard) {
  constexpr auto none = static_cast<unsigned long long>(RLIM_INFINITY);
  stack_settlement r;
  if (soft == none || soft >= least_stack_bytes) return r;
  if (hard != none && hard < needed_stack_bytes) {
    r.refused = true;
    return r;
  }
  r.raised_to = hard == none ? least_stack_bytes : std::min(hard, least_stack_bytes);
  return r;
}

namespace {

// A line written into fixed storage, null-terminated, cut to its room (no library needed).
struct fixed_line {
  char* text;
  std::size_t room;
  std::size_t n = 0;
  void put(const char* s) {
    for (; *s != '\0' && n + 1 < room; ++s) text[n++] = *s;
  }
  void put(std::string_view s) {
    for (const char c : s) put_char(c);
  }
  void put_char(char c) {
    if (n + 1 < room) text[n++] = c;
  }
  void put_number(unsigned long long v) {
    char digits[24];
    std::size_t k = 0;
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && k < sizeof digits);
    while (k > 0 && n + 1 < room) text[n++] = digits[--k];
  }
  std::size_t end() {
    if (room > 0) text[n] = '\0';
    return n;
  }
};

// Writes the line on the standard error stream and ends the process with exit 1.
[[noreturn]] void refuse(const char* text, std::size_t n) {
  for (std::size_t done = 0; done < n;) {
    const ssize_t w = ::write(2, text + done, n - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  ::_exit(1);
}

}  // namespace

std::size_t stack_refusal(unsigned long long soft, char* text, std::size_t room) {
  fixed_line l{text, room};
  l.put("The run failed: its stack is limited to ");
  l.put_number(soft / 1024);
  l.put(" KB (ulimit -s), and the run needs at least ");
  l.put_number(needed_stack_bytes / 1024);
  l.put(" KB, more than the hard limit allows; start it with a larger stack limit (ulimit -s ");
  l.put_number(least_stack_bytes / 1024);
  l.put(").\n");
  return l.end();
}

bool too_little_to_start(unsigned long long address_space_limit, unsigned long long loaded) {
  if (address_space_limit == static_cast<unsigned long long>(RLIM_INFINITY) || loaded == 0) return false;
  return address_space_limit < loaded || address_space_limit - loaded < least_start_room_bytes;
}

std::size_t address_space_refusal(unsigned long long address_space_limit, unsigned long long loaded, char* text,
                                  std::size_t room) {
  fixed_line l{text, room};
  l.put("The run failed: its address space is limited to ");
  l.put_number(address_space_limit / 1024);
  l.put(" KB (ulimit -v), and the program takes ");
  l.put_number(loaded / 1024);
  l.put(" KB of it as it is loaded: too little is left for the run to start, which takes at least ");
  l.put_number(least_start_room_bytes / 1024);
  l.put(" KB more. (E-Insufficient memory)\n");
  return l.end();
}

unsigned long long loaded_bytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  // The first field: the pages of the whole address space.
  unsigned long long pages = 0;
  for (ssize_t k = 0; k < n && text[k] >= '0' && text[k] <= '9'; ++k)
    pages = pages * 10 + static_cast<unsigned long long>(text[k] - '0');
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? pages * static_cast<unsigned long long>(page) : 0;
}

namespace {

bool same_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// A word of the command line without its trailing blanks, into name (false: too long, or empty).
bool trimmed_word(const char* w, char* name, std::size_t room) {
  std::size_t n = std::strlen(w);
  while (n > 0 && w[n - 1] == ' ') --n;
  if (n == 0 || n >= room) return false;
  std::memcpy(name, w, n);
  name[n] = '\0';
  return true;
}

// Whether the word (its trailing blanks apart) is key.
bool is_key(const char* w, const char* key) {
  char word[8];
  return trimmed_word(w, word, sizeof word) && same_ignoring_case(word, key);
}

// Whether the file at name is the file that the words -cmf or -sti name (a file the run reads).
bool is_named_input(int argc, char** argv, const struct stat& at) {
  static char input[early_log_name_room];
  for (int k = 1; k + 1 < argc; ++k) {
    if (!is_key(argv[k], "-cmf") && !is_key(argv[k], "-sti")) continue;
    struct stat st{};
    if (trimmed_word(argv[k + 1], input, sizeof input) && ::stat(input, &st) == 0 && st.st_dev == at.st_dev &&
        st.st_ino == at.st_ino)
      return true;
  }
  return false;
}

// Whether the LOG may take the name, as the run's own LOG would (run/temp_log.cpp, check_log_name):
// no file there, an empty one, or a LOG; not a file that the run reads.
bool log_may_take(const char* name, int argc, char** argv) {
  struct stat st{};
  if (::stat(name, &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || is_named_input(argc, argv, st)) return false;
  if (st.st_size == 0) return true;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char head[256];
  std::size_t got = 0;
  while (got < sizeof head) {
    const ssize_t r = ::read(fd, head + got, sizeof head - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  return log_heading::begins_as_log(std::string_view(head, got));
}

bool write_all(int fd, const char* text, std::size_t n) {
  for (std::size_t done = 0; done < n;) {
    const ssize_t w = ::write(fd, text + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

void put_two(fixed_line& l, int v) {
  const char d[3] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10), '\0'};
  l.put(d);
}

}  // namespace

bool early_log_name(int argc, char** argv, char* name, std::size_t room) {
  int log_words = 0;
  bool named = false;
  for (int k = 1; k < argc; ++k) {
    const bool log = is_key(argv[k], "-log");
    if (!log && !is_key(argv[k], "-lon") && !is_key(argv[k], "-los")) continue;
    ++log_words;
    if (!log && k + 1 < argc) named = trimmed_word(argv[k + 1], name, room);
  }
  // A name that the reading of the line would still change, or take for a word of its own.
  return log_words == 1 && named && name[0] != '-' && name[0] != '%' && name[0] != '#' && name[0] != '"';
}

std::size_t early_log_text(const char* program, const std::tm& when, const char* line, std::size_t n, char* text,
                           std::size_t room) {
  fixed_line l{text, room};
  // The heading's first lines as the run's own LOG begins (core/log_heading.hpp).
  l.put(" \n");
  l.put(log_heading::lead);
  l.put("at ");
  put_two(l, when.tm_hour);
  l.put(":");
  put_two(l, when.tm_min);
  l.put(":");
  put_two(l, when.tm_sec);
  l.put(" on ");
  put_two(l, when.tm_mday);
  l.put("-");
  const int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
  l.put(log_heading::months.substr(static_cast<std::size_t>(3 * month), 3));
  l.put("-");
  l.put_number(static_cast<unsigned long long>(when.tm_year + 1900));
  l.put(log_heading::tail);
  l.put("\n  ");
  const char* base = std::strrchr(program, '/');
  l.put(base != nullptr ? base + 1 : program);
  l.put("\n \n ");
  for (std::size_t k = 0; k < n && line[k] != '\n'; ++k) l.put_char(line[k]);
  l.put("\n \n  (The program terminated with an error.)\n");
  return l.end();
}

bool early_log(int argc, char** argv, const char* line, std::size_t n, char* name, std::size_t room) {
  if (argc < 1 || !early_log_name(argc, argv, name, room) || !log_may_take(name, argc, argv)) return false;
  // Written under a temporary name of its own beside the LOG's name, made exclusively, and put in
  // place whole: the output mechanism's way, with system calls and fixed storage alone.
  static char temp[early_log_name_room + 64];
  const char* slash = std::strrchr(name, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - name) + 1;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    fixed_line t{temp, sizeof temp};
    t.put(std::string_view(name, folder));
    t.put(".");
    t.put(name + folder);
    t.put(".vz");
    t.put_number(static_cast<unsigned long long>(::getpid()));
    t.put("-");
    t.put_number(attempt);
    t.end();
    fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const time_t now = ::time(nullptr);
  std::tm when{};
  if (::localtime_r(&now, &when) == nullptr) ::gmtime_r(&now, &when);
  static char text[4096];
  const std::size_t length = early_log_text(argv[0] != nullptr ? argv[0] : "", when, line, n, text, sizeof text);
  const bool written = write_all(fd, text, length);
  if (::close(fd) != 0 || !written || ::rename(temp, name) != 0) {
    ::unlink(temp);
    return false;
  }
  return true;
}

namespace {

// The command line as the program was started with it, for a LOG written before the run's own.
int started_argc = 0;
char** started_argv = nullptr;

}  // namespace

bool early_log_of_run(const char* line, std::size_t n, char* name, std::size_t room) {
  return started_argv != nullptr && early_log(started_argc, started_argv, line, n, name, room);
}

namespace {

// A stack too small for the run is raised within the hard limit, for the program's own thread (the
// system grows its stack up to the limit in force) and for the threads it starts later (the C
// library took the default size of a thread's stack from the limit the process started with); a
// hard limit below what the run needs ends it here, before it has made anything.
void settle_stack() {
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) != 0) return;
  const stack_settlement s = settle_stack_limit(stack.rlim_cur, stack.rlim_max);
  if (s.refused) {
    char text[512];
    refuse(text, stack_refusal(stack.rlim_cur, text, sizeof text));
  }
  if (s.raised_to == 0) return;
  stack.rlim_cur = static_cast<rlim_t>(s.raised_to);
  if (setrlimit(RLIMIT_STACK, &stack) != 0) return;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) != 0) return;
  if (pthread_attr_setstacksize(&attr, static_cast<std::size_t>(s.raised_to)) == 0) pthread_setattr_default_np(&attr);
  pthread_attr_destroy(&attr);
}

// Under a limit on the address space that leaves the run too little room beyond what the system
// mapped as it loaded the program and its libraries, the libraries' and the program's own
// start-up would fail (a crash, or an end before the run knows where its LOG goes): the run is
// refused here instead, before anything else has started or been made. A silent run that names
// its LOG has the refusal there too, as every refusal of a silent run has (early_log), and its line
// on the standard error stream names the LOG.
void check_room_to_start(int argc, char** argv) {
  rlimit as{};
  if (getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur == RLIM_INFINITY) return;
  const unsigned long long loaded = loaded_bytes();
  if (!too_little_to_start(as.rlim_cur, loaded)) return;
  static char text[512 + early_log_name_room];
  std::size_t n = address_space_refusal(as.rlim_cur, loaded, text, 512);
  static char name[early_log_name_room];
  if (n > 0 && text[n - 1] == '\n' && early_log(argc, argv, text, n, name, sizeof name)) {
    fixed_line l{text, sizeof text, n - 1};
    l.put(" - see the LOG file '");
    l.put(name);
    l.put("'\n");
    n = l.end();
  }
  refuse(text, n);
}

}  // namespace

void before_libraries(int argc, char** argv, char** envp) {
  started_argc = argc;
  started_argv = argv;
  settle_stack();
  check_room_to_start(argc, argv);
  take_stop_signals();
  // A limit on the data segment limits the same memory (ulimit -d).
  rlimit as{}, data{}, stack{};
  if (getrlimit(RLIMIT_AS, &as) != 0 || getrlimit(RLIMIT_DATA, &data) != 0) return;
  if (getrlimit(RLIMIT_STACK, &stack) != 0) stack.rlim_cur = RLIM_INFINITY;
  const rlim_t limit = as.rlim_cur == RLIM_INFINITY ? data.rlim_cur
                       : data.rlim_cur == RLIM_INFINITY ? as.rlim_cur
                                                        : std::min(as.rlim_cur, data.rlim_cur);
  settle_blas_threads(envp, static_cast<unsigned long long>(limit), static_cast<unsigned long long>(stack.rlim_cur));
}

void after_libraries() {
  restore_environment(environ);
  after_libraries_started();
}

}  // namespace vz::os
