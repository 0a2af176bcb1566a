#include "diag/procedures/statistics.h"

#include "api/attributes/extra_values.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

/// Counters wrap, the signed ones too.
template <class Record, class... Counter>
void subtract(Record& after, const Record& before, Counter Record::*... counters) {
  ((after.*counters =
        static_cast<Counter>(static_cast<uint64_t>(after.*counters) - static_cast<uint64_t>(before.*counters))),
   ...);
}

}  // namespace

RM_STATUS Diag_GetPortStatistics(uint32_t board, PortCounters& counters) {
  HBA_NAME wwpn{};
  if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) return RM_STATUS_ERROR_WWN_NOT_FOUND;
  HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_WWN_NOT_FOUND;

  const HBA_HANDLE handle = hba.get();
  const HBA_STATUS status = readFresh(handle, [&] { return HBA_GetPortStatistics(handle, 0, &counters.standard); });
  hba.close();
  if (status != HBA_STATUS_OK && status != HBA_STATUS_ERROR_STALE_DATA) return status;
  getAddlHbaStatistics(wwpn, handle, counters.extra, /*locked=*/true);
  return RM_STATUS_OK;
}

void Diag_GetDifferenceStatistics(PortCounters& after, const PortCounters& before) {
  using S = HBA_PORTSTATISTICS;
  subtract(after.standard, before.standard, &S::SecondsSinceLastReset, &S::TxFrames, &S::TxWords, &S::RxFrames,
           &S::RxWords, &S::LIPCount, &S::NOSCount, &S::ErrorFrames, &S::DumpedFrames, &S::LinkFailureCount,
           &S::LossOfSyncCount, &S::LossOfSignalCount, &S::PrimitiveSeqProtocolErrCount, &S::InvalidTxWordCount,
           &S::InvalidCRCCount);

  // Nothing fills the reserved fields, which are therefore zero on both sides.
  using E = RM_ADDL_HBA_STATISTICS;
  subtract(after.extra, before.extra, &E::originatedExchanges, &E::respondedExchanges, &E::txSequences, &E::rxSequences,
           &E::linkEvents, &E::activeXris, &E::rpisInUse, &E::rxPortBusy, &E::rxFabricBusy, &E::primitiveTimeouts,
           &E::elasticOverruns, &E::arbitrationTimeouts);
}

}  // namespace hbarm
