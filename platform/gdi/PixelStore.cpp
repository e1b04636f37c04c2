#include "platform/gdi/PixelStore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace gdi {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
#if defined(__linux__)
constexpr std::size_t kMapFrom = std::size_t{1} << 20;  // smaller stores come from calloc
#else
// No huge pages elsewhere, and the browser's mmap cannot unmap part of a mapping.
constexpr std::size_t kMapFrom = SIZE_MAX;
#endif

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// `bytes` of fresh zero pages on a huge-page boundary, or null.
void* MapAligned(std::size_t bytes) {
  const std::size_t spare = bytes + kHugePage;
  void* mapped = mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t tail = start + spare - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
  (void)madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without huge pages the store still works
  return block;
}

}  // namespace

TPixelStore::TPixelStore(std::size_t words) : fWords(words) {
  if (words == 0) return;
  if (words > SIZE_MAX / sizeof(std::uint32_t) - kHugePage) throw std::bad_alloc();
  const std::size_t bytes = words * sizeof(std::uint32_t);
  if (bytes >= kMapFrom) {
    fMappedBytes = RoundUp(bytes, kHugePage);
    fData = static_cast<std::uint32_t*>(MapAligned(fMappedBytes));
  } else {
    fData = static_cast<std::uint32_t*>(std::calloc(words, sizeof(std::uint32_t)));
  }
  if (fData == nullptr) throw std::bad_alloc();
}

TPixelStore::~TPixelStore() { Release(); }

TPixelStore::TPixelStore(TPixelStore&& other) noexcept
    : fData(std::exchange(other.fData, nullptr)),
      fWords(std::exchange(other.fWords, 0)),
      fMappedBytes(std::exchange(other.fMappedBytes, 0)) {}

TPixelStore& TPixelStore::operator=(TPixelStore&& other) noexcept {
  if (this != &other) {
    Release();
    fData = std::exchange(other.fData, nullptr);
    fWords = std::exchange(other.fWords, 0);
    fMappedBytes = std::exchange(other.fMappedBytes, 0);
  }
  return *this;
}

void PopulatePages(void* data, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = RoundUp(begin, page);
  const std::uintptr_t last = (begin + bytes) / page * page;
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void TPixelStore::Populate() {
  // Taken now, a mapped store becomes huge pages. Drawing would take it page
  // by page instead: a first read maps the shared zero page, and the write
  // after it falls back to small pages.
  if (fMappedBytes != 0) PopulatePages(fData, fMappedBytes);
}

void TPixelStore::Clear() { std::fill(begin(), end(), 0u); }

void TPixelStore::Release() {
  if (fData == nullptr) return;
  if (fMappedBytes != 0) {
    munmap(fData, fMappedBytes);
  } else {
    std::free(fData);
  }
  fData = nullptr;
  fWords = 0;
  fMappedBytes = 0;
}

}  // namespace gdi
