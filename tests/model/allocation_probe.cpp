/*
 * Replaces the global operator new and delete with versions over malloc and free that record the
 * largest size requested while a LargestAllocation lives. The size is noted before the memory is
 * obtained, so a request that then fails counts too. The flag and the maximum are shared by all
 * threads and probes, so only one probe may live at a time: a second would reset the maximum, and
 * its end would stop the watching for both.
 */
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Both atomics are constant-initialized, so allocations made during static initialization find
// them ready.
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void note(std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
  // has stored one at least as large.
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

void* tryAllocate(std::size_t size) {
  note(size);
  // malloc(0) may return null, which allocate would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* tryAllocate(std::size_t size, std::align_val_t alignment) {
  note(size);
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
  // become 128.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

template <typename... Alignment>
void* allocate(std::size_t size, Alignment... alignment) {
  if (void* block = tryAllocate(size, alignment...)) return block;
  throw std::bad_alloc();
}

}  // namespace

// Every replaceable form, so that no allocation bypasses the probe and every block
// is released the way it was obtained.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return tryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return tryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return tryAllocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return tryAllocate(size, a);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace quorlan::testing {

LargestAllocation::LargestAllocation() {
  // Reset before watching starts, so no size noted by this probe is wiped.
  largest = 0;
  watching = true;
}
LargestAllocation::~LargestAllocation() {
  watching = false;
}
std::size_t LargestAllocation::bytes() const {
  return largest.load();
}

}  // namespace quorlan::testing
