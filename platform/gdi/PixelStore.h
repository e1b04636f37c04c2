// Pixel memory of surfaces and bitmaps: zero-filled words that cost nothing
// until drawn on. Large stores are mapped in huge pages where the system
// offers them, since touching a fresh 2 MB picture page by page is the
// dearest part of creating it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

// Puts in place now, in one call, the whole pages within `bytes` from `data`,
// for memory about to be drawn on whole: page by page, each first touch is a
// fault (10 to 30 us on some virtual machines). Does nothing where the
// system cannot.
void PopulatePages(void* data, std::size_t bytes);

class TPixelStore {
 public:
  TPixelStore() = default;
  explicit TPixelStore(std::size_t words);
  ~TPixelStore();
  TPixelStore(TPixelStore&& other) noexcept;
  TPixelStore& operator=(TPixelStore&& other) noexcept;
  TPixelStore(const TPixelStore&) = delete;
  TPixelStore& operator=(const TPixelStore&) = delete;

  std::uint32_t* data() { return fData; }
  const std::uint32_t* data() const { return fData; }
  std::size_t size() const { return fWords; }
  std::uint32_t* begin() { return fData; }
  std::uint32_t* end() { return fData + fWords; }
  const std::uint32_t* begin() const { return fData; }
  const std::uint32_t* end() const { return fData + fWords; }

  void Clear();
  // Puts the pages in place now, for a store about to be drawn on whole.
  void Populate();

 private:
  void Release();

  std::uint32_t* fData = nullptr;
  std::size_t fWords = 0;
  std::size_t fMappedBytes = 0;  // 0: the words came from calloc
};

}  // namespace gdi
