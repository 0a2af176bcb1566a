// The statistics lists of both generations, which number the same counters differently.
#include "api/attributes/statistics_list.h"

#include "api/attributes/extra_values.h"
#include "api/attributes/sources.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

/// In a Counter: this generation's list goes without it.
constexpr RM_ATTR_TAG kLeftOut = 0;

struct Counter {
  RM_ATTR_TAG firstTag;
  RM_ATTR_TAG secondTag;
  int64_t value;  ///< The HBA API has -1 for a counter that is not kept.
};

/// One generation's numbering.
class CounterWriter {
 public:
  CounterWriter(AttributeWriter& out, RM_ATTR_TAG Counter::*tag) : out_(out), tag_(tag) {}

  void append(std::initializer_list<Counter> counters) const {
    for (const Counter& counter : counters) {
      if (counter.*tag_ != kLeftOut) out_.u64(counter.*tag_, static_cast<uint64_t>(counter.value));
    }
  }

 private:
  AttributeWriter& out_;
  RM_ATTR_TAG Counter::*tag_;
};

int64_t kilobytesOf(int64_t words) { return words >> 8; }

void appendHbaApiCounters(const CounterWriter& out, const HBA_PORTSTATISTICS& port, bool isBaseT) {
  const RM_ATTR_TAG errorFrames = isBaseT ? kLeftOut : RM_STAT_ERROR_FRAMES;
  out.append({
      {RM_STAT_SECONDS_SINCE_RESET, RM_STAT2_SECONDS_SINCE_RESET, port.SecondsSinceLastReset},
      {RM_STAT_TX_FRAMES, RM_STAT2_TX_FRAMES, port.TxFrames},
      {RM_STAT_RX_FRAMES, RM_STAT2_RX_FRAMES, port.RxFrames},
      {RM_STAT_TX_WORDS, RM_STAT2_TX_WORDS, port.TxWords},
      {RM_STAT_RX_WORDS, RM_STAT2_RX_WORDS, port.RxWords},
      {RM_STAT_LIP_COUNT, RM_STAT2_LIP_COUNT, port.LIPCount},
      {RM_STAT_NOS_COUNT, RM_STAT2_NOS_COUNT, port.NOSCount},
      {errorFrames, RM_STAT2_ERROR_FRAMES, port.ErrorFrames},
      {RM_STAT_DUMPED_FRAMES, RM_STAT2_DUMPED_FRAMES, port.DumpedFrames},
      {RM_STAT_LINK_FAILURES, RM_STAT2_LINK_FAILURES, port.LinkFailureCount},
      {RM_STAT_LOSS_OF_SYNC, RM_STAT2_LOSS_OF_SYNC, port.LossOfSyncCount},
      {RM_STAT_LOSS_OF_SIGNAL, RM_STAT2_LOSS_OF_SIGNAL, port.LossOfSignalCount},
      {RM_STAT_PRIMITIVE_ERRORS, RM_STAT2_PRIMITIVE_ERRORS, port.PrimitiveSeqProtocolErrCount},
      {RM_STAT_INVALID_TX_WORDS, RM_STAT2_INVALID_TX_WORDS, port.InvalidTxWordCount},
      {RM_STAT_INVALID_CRCS, RM_STAT2_INVALID_CRCS, port.InvalidCRCCount},
  });
}

void appendExtraCounters(const CounterWriter& out, const HBA_PORTSTATISTICS& port,
                         const RM_ADDL_HBA_STATISTICS& extra) {
  out.append({
      {RM_STAT_ORIGINATED_EXCHANGES, RM_STAT2_ORIGINATED_EXCHANGES, extra.originatedExchanges},
      {RM_STAT_RESPONDED_EXCHANGES, RM_STAT2_RESPONDED_EXCHANGES, extra.respondedExchanges},
      {RM_STAT_TX_SEQUENCES, RM_STAT2_TX_SEQUENCES, extra.txSequences},
      {RM_STAT_RX_SEQUENCES, RM_STAT2_RX_SEQUENCES, extra.rxSequences},
      {RM_STAT_FEC_CORRECTED, kLeftOut, extra.fecCorrected},
      {RM_STAT_FEC_UNCORRECTABLE, kLeftOut, extra.fecUncorrectable},
      {RM_STAT_TX_KILOBYTES, RM_STAT2_TX_KILOBYTES, kilobytesOf(port.TxWords)},
      {RM_STAT_RX_KILOBYTES, RM_STAT2_RX_KILOBYTES, kilobytesOf(port.RxWords)},
  });
}

void appendDetail(const CounterWriter& out, const RM_ADDL_HBA_STATISTICS& extra) {
  out.append({
      {RM_STAT_LINK_EVENTS, RM_STAT2_LINK_EVENTS, extra.linkEvents},
      {RM_STAT_ACTIVE_XRIS, RM_STAT2_ACTIVE_XRIS, extra.activeXris},
      {RM_STAT_RPIS_IN_USE, RM_STAT2_RPIS_IN_USE, extra.rpisInUse},
      {RM_STAT_RX_PORT_BUSY, RM_STAT2_RX_PORT_BUSY, extra.rxPortBusy},
      {RM_STAT_RX_FABRIC_BUSY, RM_STAT2_RX_FABRIC_BUSY, extra.rxFabricBusy},
      {RM_STAT_PRIMITIVE_TIMEOUTS, RM_STAT2_PRIMITIVE_TIMEOUTS, extra.primitiveTimeouts},
      {RM_STAT_ELASTIC_OVERRUNS, RM_STAT2_ELASTIC_OVERRUNS, extra.elasticOverruns},
      {RM_STAT_ARBITRATION_TIMEOUTS, RM_STAT2_ARBITRATION_TIMEOUTS, extra.arbitrationTimeouts},
  });
}

void appendPhyCounters(AttributeWriter& out, const Recorded& function) {
  const auto appendWidened = [&](RM_ATTR_TAG tag) {
    if (const auto value = function.number(tag)) out.u64(tag, *value);
  };
  appendWidened(RM_ATTR_PHY_COUNTER_1);
  appendWidened(RM_ATTR_PHY_COUNTER_2);
  appendWidened(RM_ATTR_PHY_COUNTER_3);
  function.append(out, {wide(RM_ATTR_PHY_COUNTER_4)});
  appendWidened(RM_ATTR_PHY_COUNTER_5);
}

struct BoardCounters {
  RM_STATUS read(const HBA_NAME& wwpn, const char* tracedAs) {
    HbaReading reading(wwpn, tracedAs, " ");
    handle = reading.handle();
    reading.readStatistics(port);
    return reading.status();
  }

  /// False when the adapter's own counters could not be had, which ends the list.
  bool append(const CounterWriter& out, const HBA_NAME& wwpn, uint32_t detail, bool isBaseT) const {
    appendHbaApiCounters(out, port, isBaseT);
    RM_ADDL_HBA_STATISTICS extra{};
    if (getAddlHbaStatistics(wwpn, handle, extra, /*locked=*/false) != RM_STATUS_OK) return false;
    appendExtraCounters(out, port, extra);
    if (detail == kDetailedStatistics) appendDetail(out, extra);
    return true;
  }

  HBA_HANDLE handle = 0;
  HBA_PORTSTATISTICS port{};
};

}  // namespace

RM_STATUS buildCapturedStatistics(AttributeWriter& out, const HBA_PORTSTATISTICS& port,
                                  const RM_ADDL_HBA_STATISTICS& extra) {
  const CounterWriter counters(out, &Counter::firstTag);
  appendHbaApiCounters(counters, port, /*isBaseT=*/false);
  appendExtraCounters(counters, port, extra);
  appendDetail(counters, extra);
  return out.status();
}

RM_STATUS buildPortStatistics(const HBA_NAME& wwpn, AttributeWriter& out, uint32_t detail) {
  if (lacksFeature(wwpn, Feature::Statistics)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  for (const Feature kind : {Feature::Iscsi, Feature::Nic, Feature::FcoeFunction}) {
    uint32_t answer = 0;
    if (const RM_STATUS status = _IntGetHBAFeature(wwpn, kind, &answer)) return status;
  }
  const PortClass kind(wwpn, RM_CNA_REFRESH_ADAPTER_AND_PORT);
  const bool isBaseT = hasFeature(wwpn, Feature::BaseT);
  if (kind.isBoard()) {
    BoardCounters counters;
    if (const RM_STATUS status = counters.read(wwpn, __func__)) return status;
    if (!counters.append({out, &Counter::firstTag}, wwpn, detail, isBaseT)) return out.status();
  }
  if (isBaseT) appendPhyCounters(out, Recorded::ofFunction(wwpn));
  return out.status();
}

RM_STATUS buildSecondStatistics(const HBA_NAME& wwpn, AttributeWriter& out, uint32_t detail) {
  BoardCounters counters;
  if (const RM_STATUS status = counters.read(wwpn, nullptr)) return status;
  counters.append({out, &Counter::secondTag}, wwpn, detail, /*isBaseT=*/false);
  return out.status();
}

}  // namespace hbarm
