// The plain read both scanning benchmarks compare with: every file's bytes
// into memory through read(2), one buffer reused, which is the least any
// reader of the files must do.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline uint64_t ReadAll(const std::vector<std::string>& paths) {
  uint64_t total = 0;
  std::string data;
  for (const std::string& p : paths) {
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      data.resize(static_cast<size_t>(st.st_size));
      size_t got = 0;
      while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      total += got;
    }
    ::close(fd);
  }
  return total;
}

}  // namespace bench
