#include "transport/registration.h"

#include <hlk/discovery.h>
#include <hlk/status.h>
#include <unistd.h>

#include <utility>

#include "transport/log.h"
#include "transport/signature.h"

namespace hlk {

MgmtHandle tmfc_mgmt_handle;

namespace {

int32_t refcnt;

// libhbarm never gives its references back, and the handle must not outlive the only code that knows it.
[[gnu::destructor]] void releaseHandle() {
  if (std::exchange(refcnt, 0) != 0) vmk_MgmtUserDestroy(std::exchange(tmfc_mgmt_handle, nullptr));
}

void traceHandle(const char* event, Site site = Site()) {
  trace({LogBit::Registration, site}, "%s handle[%p] refcnt[%d:%d] id[%d:%ld]", event,
        static_cast<void*>(tmfc_mgmt_handle), refcnt, refcnt, getpid(), long{gettid()});
}

}  // namespace

int hlk_mgmt_init() {
  const int result = ++refcnt > 1 ? 0 : vmk_MgmtUserInit(&tmfc_mgmt_signature, 0, &tmfc_mgmt_handle);
  traceHandle("Init");
  if (result == 0) return HLK_OK;

  refcnt = 0;
  tmfc_mgmt_handle = nullptr;
  trace(LogBit::Always,
        "Management init failure: x%x. Check if driver is loaded and Vorkad cards are installed.  Else a possible "
        "reason would be incompatible driver and application versions.\n",
        result);
  return HLK_ERROR;
}

}  // namespace hlk

using namespace hlk;

void* HLK_FreeDiagEnv() {
  if (refcnt == 0) return nullptr;
  --refcnt;
  traceHandle("Destroy");
  if (refcnt == 0) vmk_MgmtUserDestroy(std::exchange(tmfc_mgmt_handle, nullptr));
  return nullptr;
}

void* FreeDiagEnv() { return HLK_FreeDiagEnv(); }
