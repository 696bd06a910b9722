// libFuzzer target: opens any bytes as an in-memory database and reads every
// structure and every field of it, decoding blobs as its options say. The
// errors of damaged data are expected; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "dataproc/database_error.h"
#include "dataproc/encrypt.h"
#include "dataproc/memory_stream.h"
#include "dataproc/zlib_error.h"
#include "talcdb/format/database_check.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/memory_databases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dataproc::TMemoryStream stream;
  stream.Write(data, static_cast<std::int64_t>(size));
  const std::uint32_t handle = talcdb::RegisterMemoryDatabase(&stream);
  try {
    talcdb::TTalcDBFileIO io;
    io.Open(talcdb::MemoryDatabaseName(handle), talcdb::mtMemory, false, false);
    if (io.Encrypted()) io.EncryptMgr().SetPassword("fuzz");
    std::vector<std::string> names;
    io.GetTableNames(names);
    talcdb::CheckDatabase(io);
  } catch (const dataproc::EDatabaseError&) {
  } catch (const dataproc::EStreamError&) {
  } catch (const dataproc::EZlibError&) {
  } catch (const dataproc::EEncryptException&) {
  }
  talcdb::UnregisterMemoryDatabase(handle);
  return 0;
}
