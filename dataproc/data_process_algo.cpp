/*
 * Passes each progress report to the module's matching handler, or drops it when none is set.
 */
#include "dataproc/data_process_algo.h"

namespace dataproc {

void TDataProcessAlgo::ReportEncodeProgress(std::int32_t percent) {
  if (OnEncodeProgress) OnEncodeProgress(owner_, percent);
}

void TDataProcessAlgo::ReportDecodeProgress(std::int32_t percent) {
  if (OnDecodeProgress) OnDecodeProgress(owner_, percent);
}

}  // namespace dataproc
