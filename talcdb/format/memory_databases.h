// The process-wide table of in-memory databases.
//
// A host program that keeps a database in a stream of its own registers the
// stream and gets a handle; the engine then opens the database by the name
// ":" followed by the handle in hexadecimal (MemoryDatabaseName). The table
// does not own the streams: the host keeps each one alive, and unregisters
// it, once no database is open on it. Safe to use from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "dataproc/stream.h"

namespace talcdb {

std::uint32_t RegisterMemoryDatabase(dataproc::TStream* stream);
void UnregisterMemoryDatabase(std::uint32_t handle);

// ":" and the handle in upper-case hexadecimal.
std::string MemoryDatabaseName(std::uint32_t handle);

// The stream registered under a name of the form ":" and one or more
// hexadecimal digits (either case); null when the name has another form or
// names no registered stream.
dataproc::TStream* FindMemoryDatabase(const std::string& name);

}  // namespace talcdb
