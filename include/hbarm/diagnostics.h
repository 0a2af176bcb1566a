/* Diagnostic tests. A request queues its test and returns a handle; worker threads run the tests of one port in order,
 * and those of different ports side by side. A handle is good until 32 later tests of the port have been queued. The
 * last LRM_ExitLib, and the unloading of the library, cancel all tests and wait for those that run.
 *
 * A request is refused with RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when the port lacks the feature, with
 * RM_STATUS_ERROR_DIAG_UNAVAILABLE when its driver runs no tests or its queue is full, and with
 * RM_STATUS_ERROR_NOT_VORKAD_PORT for an unknown name. Each LRM_ call has an _Int worker, which is exported too. */
#pragma once

#include <hbarm/attribute_list.h>
#include <hbarm/diag_results.h>
#include <hbarm/port_statistics.h>

/* Does nothing: the ports are listed at the first request. */
RM_API RM_STATUS _IntDiagInit(void);

/* RM_STATUS_OK or RM_STATUS_ERROR_DIAG_UNAVAILABLE, both with the version of this interface.
 * Null: version must not be null. */
RM_API RM_STATUS _IntDiagAvailable(HBA_NAME wwpn, uint32_t* version);

/* ---- Tests that run in cycles ----
 *
 * The later forms of each test, the trunked loopback and the record of LRM_DiagLoopBackTestV4 take `pattern`, null or
 * a text of which 8 characters count, and `infinite`, a run that goes on until it is cancelled (or, with stopOnError,
 * until a cycle fails), which takes effect from 100,000 cycles upwards: with fewer, the run ends after them. The first
 * form of each takes neither, and runs the cycles asked for. */

#define RM_DIAG_PATTERN_SIZE 8u

typedef uint32_t RM_DIAG_LB_TYPE;
#define RM_DIAG_LB_EXTERNAL 0u
#define RM_DIAG_LB_INTERNAL 1u
#define RM_DIAG_LB_DDR_DMA 2u /* these three are for converged ports */
#define RM_DIAG_LB_MAC 3u
#define RM_DIAG_LB_PHY 4u

/* Sends frames around a loop inside the port, or through a plug on it. The link is lost meanwhile.
 * Null: the pattern of the V2 and V3 calls may be null; handle must not be null. */
RM_API RM_STATUS LRM_DiagLoopBackTest(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                      uint32_t* handle);
RM_API RM_STATUS _IntDiagLoopBackTest(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                      uint32_t* handle);
RM_API RM_STATUS LRM_DiagLoopBackTestV2(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                        uint32_t* handle, uint8_t infinite, const uint8_t* pattern);
RM_API RM_STATUS _IntDiagLoopBackTestV2(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                        uint32_t* handle, uint8_t infinite, const uint8_t* pattern);
RM_API RM_STATUS LRM_DiagLoopBackTestV3(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint32_t cycles, uint8_t stopOnError,
                                        uint32_t* handle, uint8_t infinite, const uint8_t* pattern);
RM_API RM_STATUS _IntDiagLoopBackTestV3(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint32_t cycles, uint8_t stopOnError,
                                        uint32_t* handle, uint8_t infinite, const uint8_t* pattern);

#define RM_DIAG_STATS_NONE 0u
#define RM_DIAG_STATS_DIFFERENCE 1u /* between the counters before and after */
#define RM_DIAG_STATS_CLEARED 2u    /* the port's counters are cleared first */

typedef struct RM_DIAG_LB_PARAMS {
  uint32_t reserved0;
  RM_DIAG_LB_TYPE type;
  uint32_t cycles;
  uint32_t reserved1;
  uint32_t* handle;
  uint32_t statisticsMode;
  uint8_t pattern[RM_DIAG_PATTERN_SIZE];
  uint8_t stopOnError;
  uint8_t infinite;
} RM_DIAG_LB_PARAMS;
static_assert(offsetof(RM_DIAG_LB_PARAMS, handle) == 16 && offsetof(RM_DIAG_LB_PARAMS, pattern) == 28 &&
                  offsetof(RM_DIAG_LB_PARAMS, infinite) == 37,
              "RM_DIAG_LB_PARAMS");

/* A loopback that can also capture the port's statistics. Null: request must not be null. */
RM_API RM_STATUS LRM_DiagLoopBackTestV4(HBA_NAME wwpn, const RM_DIAG_LB_PARAMS* request);
RM_API RM_STATUS _IntDiagLoopBackTestV4(HBA_NAME wwpn, const RM_DIAG_LB_PARAMS* request);

/* A loopback of one link, counted from 1: within the port's trunk, and for the worker within the adapter.
 * Null: pattern may be null; handle must not be null. */
RM_API RM_STATUS LRM_DiagTrunkedLoopBackTest(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint8_t link, uint32_t cycles,
                                             uint8_t stopOnError, uint32_t* handle, uint32_t infinite,
                                             const uint8_t* pattern);
RM_API RM_STATUS _IntDiagTrunkedLoopBackTest(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint8_t link, uint32_t cycles,
                                             uint8_t stopOnError, uint32_t* handle, uint8_t infinite,
                                             const uint8_t* pattern);

/* Moves data over the host's bus to the adapter and back.
 * Null: the pattern of the V2 calls may be null; handle must not be null. */
RM_API RM_STATUS LRM_DiagPciLoopBackTest(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle);
RM_API RM_STATUS _IntDiagPciLoopBackTest(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle);
RM_API RM_STATUS LRM_DiagPciLoopBackTestV2(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                                           uint8_t infinite, const uint8_t* pattern);
RM_API RM_STATUS _IntDiagPciLoopBackTestV2(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                                           uint8_t infinite, const uint8_t* pattern);

/* Has another port echo data. Null: pattern may be null; handle must not be null. */
RM_API RM_STATUS LRM_DiagEchoTest(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError,
                                  uint32_t* handle);
RM_API RM_STATUS _IntDiagEchoTest(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError,
                                  uint32_t* handle);
RM_API RM_STATUS LRM_DiagEchoTestV2(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError,
                                    uint32_t* handle, uint8_t infinite, const uint8_t* pattern);
RM_API RM_STATUS _IntDiagEchoTestV2(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError,
                                    uint32_t* handle, uint8_t infinite, const uint8_t* pattern);

/* ---- Tests that run once ---- */

/* Restarts the adapter through its power-on self test. Null: handle must not be null. */
RM_API RM_STATUS LRM_DiagRunPOST(HBA_NAME wwpn, uint32_t* handle);
RM_API RM_STATUS _IntDiagRunPOST(HBA_NAME wwpn, uint32_t* handle);

/* The self test and the cable test of a 10GBase-T PHY.
 * Null: handle must not be null; the unused argument of the cable test may be null. */
RM_API RM_STATUS LRM_DiagMDIOSelfTest(HBA_NAME wwpn, uint32_t* handle);
RM_API RM_STATUS _IntDiagRunMDIOSelfTest(HBA_NAME wwpn, uint32_t* handle);
RM_API RM_STATUS LRM_DiagRunTDR(HBA_NAME wwpn, uint32_t* handle, void* unused);
RM_API RM_STATUS _IntDiagRunTDRTest(HBA_NAME wwpn, uint32_t* handle, void* unused);

/* Traces the route through the fabric to another port. Null: handle must not be null. */
RM_API RM_STATUS LRM_DiagRunFTR(HBA_NAME wwpn, HBA_NAME target, uint32_t* handle);
RM_API RM_STATUS _IntDiagRunFTRTest(HBA_NAME wwpn, HBA_NAME target, uint32_t* handle);

/* Tests the link together with the switch. The port stays out of service until the results have been collected.
 * Null: handle must not be null. */
RM_API RM_STATUS LRM_DiagDPortTest(HBA_NAME wwpn, uint32_t unused, uint32_t* handle);
RM_API RM_STATUS _IntDiagRunDPort(HBA_NAME wwpn, uint32_t* handle);

/* Downloads firmware on a worker. Its status arrives in AddlErrInfo; DiagStatus stays 0.
 * Null: path gives 4; handle must not be null. */
RM_API RM_STATUS _IntDiagDownloadFW(HBA_NAME wwpn, const char* path, uint32_t flags, uint32_t* handle);

/* ---- Results ----
 *
 * RM_STATUS_ERROR_DIAG_IN_PROGRESS while the test is queued, runs or is paused; a test that is being cancelled answers
 * 0 with DiagState RM_DIAG_STATE_CANCELING until it has stopped. RM_STATUS_ERROR_DIAG_NO_TEST for a bad handle.
 * LRM_DiagGetResults, LRM_DiagGetResultsFTR, LRM_GetDiagLBPortStats and LRM_DiagCancelDiagnostic take no lock of the
 * port, but wait while the port's worker waits for the port's long-task lock to start a queued test;
 * LRM_DiagGetResultsDPort takes the port's lock. */

/* The record is filled while the test runs, too. Null: results must not be null. */
RM_API RM_STATUS LRM_DiagGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results);
RM_API RM_STATUS _IntDiagGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results);

/* The same with the route that a trace found. Null: results and route must not be null. */
RM_API RM_STATUS LRM_DiagGetResultsFTR(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results,
                                       _RM_DiagResultsFTR* route);
RM_API RM_STATUS _IntFTRGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results, _RM_DiagResultsFTR* route);

/* Asks the adapter, whatever the handle, and ends D_Port mode once it has an answer. That may reset the port.
 * Null: results must not be null. */
RM_API RM_STATUS LRM_DiagGetResultsDPort(HBA_NAME wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results);
RM_API RM_STATUS _IntDPortGetResults(HBA_NAME wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results);

/* The statistics that a loopback captured; all zero until it has ended. `size` is the list's room going in and its
 * length coming out; RM_STATUS_ERROR_BUFFER_SIZE when that is too small.
 * Null: list and size must not be null; _IntDiagGetPortStatResults gives 4 for a null statistics or extra.
 * Short: 191, size left as it was. */
RM_API RM_STATUS LRM_GetDiagLBPortStats(HBA_NAME wwpn, uint32_t handle, RM_ATTR_LIST* list, uint32_t* size);
RM_API RM_STATUS _IntDiagGetPortStatResults(HBA_NAME wwpn, uint32_t handle, HBA_PORTSTATISTICS* statistics,
                                            RM_ADDL_HBA_STATISTICS* extra);

/* A running test stops before its next cycle. RM_STATUS_ERROR for a download that has begun,
 * RM_STATUS_ERROR_INVALID_HANDLE for the handle of another port. */
RM_API RM_STATUS LRM_DiagCancelDiagnostic(HBA_NAME wwpn, uint32_t handle);
RM_API RM_STATUS _IntDiagCancelDiagnostic(HBA_NAME wwpn, uint32_t handle);

/* ---- Trace-route requests from the fabric ---- */

typedef struct RM_PACKED RM_FTR_CONTEXT {
  uint32_t token;
  uint32_t* matched; /* set to 1 when a request carries the token */
} RM_FTR_CONTEXT;
static_assert(offsetof(RM_FTR_CONTEXT, matched) == 4, "RM_FTR_CONTEXT");

/* Accepts the CT request that the board received under `tag`. Null: command and context must not be null. */
RM_API void FTR_CTCallback(uint32_t board, uint16_t gsType, const void* command, uint32_t size, uint32_t tag,
                           const RM_FTR_CONTEXT* context);
