// TFileEvent: one change a database file object is about to make on disk,
// to the database file or to its rollback journal: a write, a sync, a
// truncation, the journal made or removed.
//
// A file object reports every event to its observer before it happens
// (TTalcDBFileIO::SetFileEventObserver), which the crash tests use as their
// I/O layer: they keep the files as they would be after a power cut (the
// bytes synced, plus any subset of the writes since) and stop the process
// at any event by throwing from the observer. Empty in production.
#pragma once

#include <cstdint>
#include <functional>

namespace talcdb {

enum class TFileRole { kDatabase, kJournal };

enum class TFileEventKind { kWrite, kSync, kTruncate, kCreate, kRemove };

struct TFileEvent {
  TFileRole role = TFileRole::kDatabase;
  TFileEventKind kind = TFileEventKind::kWrite;
  std::int64_t offset = 0;  // a write's offset; a truncation's new size
  const void* data = nullptr;
  std::int64_t count = 0;  // a write's byte count
};

using TFileEventObserver = std::function<void(const TFileEvent&)>;

}  // namespace talcdb
