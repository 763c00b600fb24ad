/* The conversion's file work as one plain C loop, the yardstick for the
 * benchmark: the system calls tolka makes, without any of its layers. The
 * two folders opened once, by the names given, and held; the definition
 * file read in blocks of whole records, as tolka reads it, the count
 * looking at each record's first byte in the block; per area the message
 * base file opened by name in its folder, its identity taken (statx asking
 * for the type and the inode only, fstat where statx fails), the record
 * filled the same way and written, and the file closed; a status line per
 * area on standard output; at the end the one sync of the message base file
 * that tolka makes when it wrote a record. Errors just stop the loop.
 *   plain_loop ADF_FOLDER RG_FOLDER */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { area_size = 1779, base_size = 272, block_areas = 65536 / area_size };

static unsigned char block[block_areas * area_size];
static long block_first = 0, block_records = 0; /* records 1.. held: none */
static unsigned char area[area_size];
static unsigned char base[base_size];

/* Record n in the block, which is read again at the first record it does
 * not hold, as tolka's read window is. */
static const unsigned char* record_at(int fd, long n) {
  if (n < block_first || n >= block_first + block_records || block_records == 0) {
    ssize_t got = pread(fd, block, sizeof block, (off_t)(n - 1) * area_size);
    if (got < 0) return NULL;
    memset(block + got, 0, sizeof block - (size_t)got);
    block_first = n;
    block_records = block_areas;
  }
  return block + (size_t)(n - block_first) * area_size;
}

static int read_area(int fd, long n) {
  const unsigned char* record = record_at(fd, n);
  if (record == NULL) return -1;
  memcpy(area, record, area_size);
  return 0;
}

/* What tolka asks of each file it opens: what it is and which it is, no
 * timestamps. */
static int pin(int fd) {
  struct statx identity;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &identity) == 0) return 0;
  struct stat status;
  return fstat(fd, &status);
}

/* Files are opened by name in their folder, held open from the start, as
 * tolka opens them; a missing message base file is created at its first
 * open. */
static int open_pinned(int folder, const char* name, int flags) {
  const int common = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(folder, name, (flags & ~O_CREAT) | common);
  if (fd < 0 && errno == ENOENT && (flags & O_CREAT))
    fd = openat(folder, name, flags | common, 0666);
  if (fd >= 0 && pin(fd) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/* A length-prefixed text, blank-filled behind, in a field of width bytes. */
static void assign(unsigned char* field, size_t width, const char* text, size_t length) {
  memset(field, ' ', width);
  field[0] = (unsigned char)length;
  memcpy(field + 1, text, length);
}

static void fill_base(long n) {
  const unsigned char* path = area + 121;
  size_t length = area[120] > 48 ? 48 : area[120];
  size_t start = length > 1 ? length - 1 : 0;
  while (start > 0 && path[start - 1] != '\\') --start;
  size_t dir = length > start + 1 ? length - 1 - start : 0;
  char condition[5] = {'C', '@', '|', 'C', (char)area[117]};

  memcpy(base, area + 76, 41);
  assign(base + 41, 9, (const char*)path + start, dir > 8 ? 8 : dir);
  memcpy(base + 50, area + 120, 41);
  if (area[117] == 0) condition[4] = area[117] = '@';
  base[258] = area[117] >= 'A' && area[117] <= 'Z' ? area[117] - 'A' : 0;
  assign(base + 91, 21, condition, 5);
  assign(base + 112, 21, "s50", 3);
  assign(base + 133, 21, "s200", 4);
  assign(base + 154, 21, "s200", 4);
  base[259] = (unsigned char)(n & 0xFF);
  base[260] = (unsigned char)((n >> 8) & 0xFF);
  base[175] = 100;
  base[199] = 0x62;
  base[200] = 0x08;
  memcpy(base + 203, area + 174, 51);
  memcpy(base + 254, "\x01\x03\x05\x09", 4);
  if (base[0] > 40) base[0] = 40;
  if (base[50] > 40) base[50] = 40;
  if (base[203] > 50) base[203] = 50;
}

int main(int argc, char** argv) {
  long count = 0, written = 0;
  if (argc != 3) {
    fputs("usage: plain_loop ADF_FOLDER RG_FOLDER\n", stderr);
    return 2;
  }
  const int folder_flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_PATH;
  const int adf_folder = open(argv[1], folder_flags);
  const int base_folder = open(argv[2], folder_flags);
  if (adf_folder < 0 || base_folder < 0) return 1;

  int adf = open_pinned(adf_folder, "DBRIDGE.ADF", O_RDONLY);
  if (adf < 0) return 1;
  for (;;) {
    const unsigned char* record = record_at(adf, count + 1);
    if (record == NULL) return 1;
    if (record[0] == 0) break;
    ++count;
  }
  close(adf);
  block_records = 0;
  if ((adf = open_pinned(adf_folder, "DBRIDGE.ADF", O_RDONLY)) < 0) return 1;

  for (long n = 1; n <= count; ++n) {
    if (read_area(adf, n) != 0) return 1;
    int fd = open_pinned(base_folder, "MBASES.DAT", O_RDWR | O_CREAT);
    if (fd < 0) return 1;
    fill_base(n);
    int name_length = area[76] > 40 ? 40 : area[76];
    if (area[119] == 'F') {
      base[201] = 1;
      ++written;
      if (pwrite(fd, base, base_size, (off_t)(written - 1) * base_size) != base_size) return 1;
      printf("%80s\r\nArea %ld of %ld, %.*s\r\n", "", n, count, name_length,
             (const char*)area + 77);
    } else {
      printf("%80s\r\nIgnoring passthru area %ld, %.*s\r\n\r\n", "", n, name_length,
             (const char*)area + 77);
    }
    close(fd);
  }
  close(adf);
  if (written > 0) {
    int fd = open_pinned(base_folder, "MBASES.DAT", O_RDWR);
    if (fd < 0 || fdatasync(fd) != 0) return 1;
    close(fd);
  }
  printf("%80s\r\nDone!\r\n\r\n", "");
  return 0;
}
