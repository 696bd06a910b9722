// libFuzzer target: opens any bytes as an in-memory database, loads every
// table through table storage (which checks each index's order against the
// file's collation and sorts one found out of order), searches every index
// for the key of its first record, and rewrites the index order. The
// errors of damaged data are expected; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dataproc/database_error.h"
#include "dataproc/encrypt.h"
#include "dataproc/memory_stream.h"
#include "dataproc/zlib_error.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/memory_databases.h"
#include "talcdb/storage/field_buffers.h"
#include "talcdb/storage/table_io.h"

namespace {

void Exercise(talcdb::TTalcDBFileIO& io) {
  std::vector<std::string> names;
  io.GetTableNames(names);
  // Only structures the checker passes are loaded, as the tool does.
  if (!talcdb::CheckDatabase(io).problems.empty()) return;
  for (const std::string& name : names) {
    talcdb::TTalcTableIO table(io, name);
    table.Open();
    for (int i = 0; i < table.IndexDefs().Count(); ++i) {
      const talcdb::TEntryList& list = table.OrderList(i + 1);
      if (list.empty()) continue;
      // The first record's values as the key, in buffers shaped as a record.
      std::vector<std::vector<std::uint8_t>> values;
      std::vector<std::unique_ptr<talcdb::TOptimBlobStream>> blobs;
      talcdb::TFieldBuffers buffers;
      for (int f = 0; f < table.FieldDefs().Count(); ++f) {
        const auto& def = table.FieldDefs().Items(f);
        if (talcdb::IsBlobType(def.FieldType)) {
          blobs.push_back(std::make_unique<talcdb::TOptimBlobStream>());
          buffers.Add(blobs.back().get(), def.FieldType, 0);
          continue;
        }
        values.emplace_back(talcdb::StoredWidth(def.FieldType, def.FieldSize), 0);
        buffers.Add(values.back().data(), def.FieldType,
                    static_cast<std::int32_t>(values.back().size()));
      }
      table.ReadRecord(buffers, list, 0);
      table.SearchIndex(buffers, list, false, 0, i);
      table.SearchIndex(buffers, list, true, 0, i);
    }
    table.RewriteIndexOrder();
    table.Close();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dataproc::TMemoryStream stream;
  stream.Write(data, static_cast<std::int64_t>(size));
  const std::uint32_t handle = talcdb::RegisterMemoryDatabase(&stream);
  try {
    talcdb::TTalcDBFileIO io;
    io.Open(talcdb::MemoryDatabaseName(handle), talcdb::mtMemory, false, false);
    if (io.Encrypted()) io.EncryptMgr().SetPassword("fuzz");
    Exercise(io);
  } catch (const dataproc::EDatabaseError&) {
  } catch (const dataproc::EStreamError&) {
  } catch (const dataproc::EZlibError&) {
  } catch (const dataproc::EEncryptException&) {
  }
  talcdb::UnregisterMemoryDatabase(handle);
  return 0;
}
