// The diagnostic tests of a converged adapter, each an action of the property tree.
#pragma once

#include <hbarm/mal/base_t.h>

namespace hbarm {

/// A DMA or network loopback test and its progress. The caller zeroes it and sets the request.
struct MAL_DIAG_TEST_PARAMS {
  uint8_t RunTest;  ///< Another thread may clear it, atomically, to stop the test before its next chunk.
  uint8_t StopOnErrors;
  uint8_t LBTest;       ///< A MAL_LOOPBACK_ kind.
  char TestPattern[8];  ///< Need not be terminated.
  uint32_t ByteCount;
  uint32_t NumCycles;    ///< 0: until RunTest is cleared.
  uint32_t ComplCycles;  ///< The only field that a test changes.
  uint32_t ErrorCycles;
  uint32_t XmitErrors;
  uint32_t RecvErrors;
  uint32_t DataMiscompares;
};

/// The answer of a test that found RunTest cleared. The code has another meaning elsewhere.
inline constexpr RM_STATUS kTestStopped = RM_STATUS_ERROR_INITIATOR_NOT_FOUND;

// Both run in chunks and return the status of the last one that failed; RM_STATUS_ERROR_CNA_MAXIMUM for a ByteCount
// that the test does not take.
RM_STATUS RunZARIDmaTest(MAL_TAG controller, MAL_DIAG_TEST_PARAMS* test);
RM_STATUS RunZARINWLoopbackTest(MAL_TAG controller, uint8_t portNumber, MAL_DIAG_TEST_PARAMS* test);

RM_STATUS RunOneDmaTest(MAL_TAG controller, uint32_t cycles, MAL_DIAG_TEST_PARAMS* test);
/// Leaves loopback mode again, whatever happens in it.
RM_STATUS RunOneNWLoopbackTest(MAL_TAG controller, uint8_t portNumber, uint32_t cycles, MAL_DIAG_TEST_PARAMS* test);

/// `result` is 1 when the test could not be run.
RM_STATUS RunMDIOSelfTest(MAL_TAG port, uint32_t* result);
RM_STATUS RunTDRTest(MAL_TAG port, MAL_TDR_RESULT* result);

}  // namespace hbarm
