// Temporary folders for tests: made fresh, removed with the object.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// A fresh folder of the test's own under the system's temporary folder.
class TTempFolder {
 public:
  explicit TTempFolder(std::string_view prefix = "vipla") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    fPath = pattern;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return fPath; }

  // Writes the bytes as they stand (no line-end translation), making the
  // folders on the way; returns the file's path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = fPath / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(fPath / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path fPath;
};

// A fresh folder that is the current folder while the object lives.
class TWorkFolder : public TTempFolder {
 public:
  explicit TWorkFolder(std::string_view prefix = "vipla") : TTempFolder(prefix) {
    std::filesystem::current_path(Path());
  }
  ~TWorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path(fPrevious, ignored);
  }

 private:
  std::filesystem::path fPrevious = std::filesystem::current_path();
};

}  // namespace test
