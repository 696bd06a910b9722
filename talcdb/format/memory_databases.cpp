/*
 * Keeps the map from handle to stream behind one mutex, which registering, unregistering and
 * finding each hold while they touch it. MemoryDatabaseName prints a handle as text, and
 * FindMemoryDatabase parses that text back before it looks the handle up.
 */
#include "talcdb/format/memory_databases.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace talcdb {

namespace {

struct TRegistry {
  std::mutex mutex;
  std::map<std::uint32_t, dataproc::TStream*> streams;
  std::uint32_t next = 1;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint32_t RegisterMemoryDatabase(dataproc::TStream* stream) {
  TRegistry& r = Registry();
  // Held over both the search for a free number and the insert, so two threads cannot take the
  // same handle. The search passes over 0 and, once the counter has wrapped, over handles still
  // registered.
  std::lock_guard<std::mutex> guard(r.mutex);
  while (r.next == 0 || r.streams.count(r.next)) ++r.next;
  const std::uint32_t handle = r.next++;
  r.streams[handle] = stream;
  return handle;
}

void UnregisterMemoryDatabase(std::uint32_t handle) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  r.streams.erase(handle);
}

std::string MemoryDatabaseName(std::uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, ":%X", handle);
  return text;
}

dataproc::TStream* FindMemoryDatabase(const std::string& name) {
  if (name.size() < 2 || name[0] != ':') return nullptr;
  std::uint64_t handle = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const int digit = HexDigit(name[i]);
    if (digit < 0) return nullptr;
    handle = handle * 16 + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the 64-bit value cannot overflow: ":1FFFFFFFF" stops at its
    // ninth digit, while ":0001" still gives 1.
    if (handle > UINT32_MAX) return nullptr;
  }
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  const auto it = r.streams.find(static_cast<std::uint32_t>(handle));
  return it == r.streams.end() ? nullptr : it->second;
}

}  // namespace talcdb
