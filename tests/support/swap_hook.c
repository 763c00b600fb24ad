// Loaded into a program under test (LD_PRELOAD), swaps two names at exact
// steps of its file work, so that a race another user could win by timing
// is made at every step in turn, the same way every time. Counting starts
// at the first call whose path holds TOLKA_SWAP_WATCH; before each call
// whose number from there (that one included) is in TOLKA_SWAP_AT (steps
// separated by commas), the names TOLKA_SWAP_FIRST and TOLKA_SWAP_SECOND
// are exchanged (renameat2 RENAME_EXCHANGE): two steps swap and swap back.
// Without TOLKA_SWAP_AT it does nothing. Every call that looks a name up or
// describes a descriptor is counted, whichever way the program makes it.
// Each call under its own name and its 64-bit one, whatever the build sets.
#undef _FILE_OFFSET_BITS
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static long counted;
static int started;

static void before(const char* path) {
  const char* at = getenv("TOLKA_SWAP_AT");
  if (at == NULL) return;
  if (!started) {
    const char* watch = getenv("TOLKA_SWAP_WATCH");
    if (path == NULL || watch == NULL || strstr(path, watch) == NULL) return;
    started = 1;
  }
  ++counted;
  for (const char* step = at; *step != '\0';) {
    char* end = NULL;
    if (strtol(step, &end, 10) == counted) {
      syscall(SYS_renameat2, AT_FDCWD, getenv("TOLKA_SWAP_FIRST"), AT_FDCWD,
              getenv("TOLKA_SWAP_SECOND"), 2 /* RENAME_EXCHANGE */);
    }
    if (end == step) break;
    step = *end == ',' ? end + 1 : end;
  }
}

#define NEXT(name)                      \
  static __typeof__(name)* next_##name; \
  if (next_##name == NULL) next_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

static mode_t mode_of(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  before(path);
  NEXT(open);
  return next_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  before(path);
  NEXT(open64);
  return next_open64(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  before(path);
  NEXT(openat);
  return next_openat(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  before(path);
  NEXT(openat64);
  return next_openat64(folder, path, flags, mode);
}

int stat(const char* path, struct stat* info) {
  before(path);
  NEXT(stat);
  return next_stat(path, info);
}

int lstat(const char* path, struct stat* info) {
  before(path);
  NEXT(lstat);
  return next_lstat(path, info);
}

int fstatat(int folder, const char* path, struct stat* info, int flags) {
  before(path);
  NEXT(fstatat);
  return next_fstatat(folder, path, info, flags);
}

int fstat(int fd, struct stat* info) {
  before("");
  NEXT(fstat);
  return next_fstat(fd, info);
}

int statx(int folder, const char* path, int flags, unsigned mask, struct statx* info) {
  before(path);
  NEXT(statx);
  return next_statx(folder, path, flags, mask, info);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  before(path);
  NEXT(readlink);
  return next_readlink(path, buffer, size);
}

ssize_t readlinkat(int folder, const char* path, char* buffer, size_t size) {
  before(path);
  NEXT(readlinkat);
  return next_readlinkat(folder, path, buffer, size);
}

int stat64(const char* path, struct stat64* info) {
  before(path);
  NEXT(stat64);
  return next_stat64(path, info);
}

int lstat64(const char* path, struct stat64* info) {
  before(path);
  NEXT(lstat64);
  return next_lstat64(path, info);
}

int fstatat64(int folder, const char* path, struct stat64* info, int flags) {
  before(path);
  NEXT(fstatat64);
  return next_fstatat64(folder, path, info, flags);
}

int fstat64(int fd, struct stat64* info) {
  before("");
  NEXT(fstat64);
  return next_fstat64(fd, info);
}
