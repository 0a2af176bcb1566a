// The kinds of queued test. Each hands its request to a procedure.
#pragma once

#include <optional>
#include <string>

#include "diag/queue/test.h"

namespace hbarm {

class CCvnDiagPOST final : public CCvnDiagBase {
 public:
  explicit CCvnDiagPOST(const HBA_NAME& wwpn) : CCvnDiagBase(wwpn, RM_DIAG_TEST_POST) {}

 private:
  void runProcedure() override;
};

/// Its run only starts the test on the adapter. The D_Port record has a state of its own, which outlives the run.
class CCvnDiagDPort final : public CCvnDiagBase {
 public:
  explicit CCvnDiagDPort(const HBA_NAME& wwpn) : CCvnDiagBase(wwpn, RM_DIAG_TEST_DPORT) {}

  bool Cancel() override;
  void withdraw() override;
  _RM_DIAG_RESULTS_DPORT GetDPortResults() override;

 private:
  void runProcedure() override;

  _RM_DIAG_RESULTS_DPORT record_{};
};

class CCvnDiagLoopbackTest final : public CCvnDiagBase {
 public:
  CCvnDiagLoopbackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, const CyclePlan& plan, uint32_t statisticsMode);

  PortCounters GetDiagStatResults() override { return hasEnded() ? counters_ : PortCounters{}; }

 private:
  void runProcedure() override;
  void runOnConvergedPort();

  bool internal_;
  uint32_t statisticsMode_;
  PortCounters counters_;
};

class CCvnDiagTrunkedLoopbackTest final : public CCvnDiagBase {
 public:
  CCvnDiagTrunkedLoopbackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, uint8_t link, const CyclePlan& plan);

 private:
  void runProcedure() override;

  bool internal_;
};

class CCvnDiagPciLoopBackTest final : public CCvnDiagBase {
 public:
  CCvnDiagPciLoopBackTest(const HBA_NAME& wwpn, const CyclePlan& plan)
      : CCvnDiagBase(wwpn, RM_DIAG_TEST_PCI_LOOPBACK, plan) {}

 private:
  void runProcedure() override;
};

class CCvnDiagEchoTest final : public CCvnDiagBase {
 public:
  CCvnDiagEchoTest(const HBA_NAME& wwpn, const HBA_NAME& target, const CyclePlan& plan)
      : CCvnDiagBase(wwpn, RM_DIAG_TEST_ECHO, plan), target_(target) {}

 private:
  void runProcedure() override;

  HBA_NAME target_;
};

class CCvnDiagDownloadFW final : public CCvnDiagBase {
 public:
  CCvnDiagDownloadFW(const HBA_NAME& wwpn, const char* path);
  /// A fresh test of the same port and file.
  CCvnDiagDownloadFW(const CCvnDiagDownloadFW& other);
  /// Takes the file only.
  CCvnDiagDownloadFW& operator=(const CCvnDiagDownloadFW& other);

  /// Is not timed.
  void Run() override;
  /// A flash must not be left half written.
  bool Cancel() override { return false; }
  /// The download takes the locks that it needs.
  bool UseBoardLock() const override { return false; }

 private:
  void runProcedure() override;

  std::optional<std::string> path_;
};

class CCvnDiagMDIOSelfTest final : public CCvnDiagBase {
 public:
  explicit CCvnDiagMDIOSelfTest(const HBA_NAME& wwpn) : CCvnDiagBase(wwpn, RM_DIAG_TEST_MDIO) {}

 private:
  void runProcedure() override;
};

class CCvnDiagTDRTest final : public CCvnDiagBase {
 public:
  explicit CCvnDiagTDRTest(const HBA_NAME& wwpn) : CCvnDiagBase(wwpn, RM_DIAG_TEST_TDR) {}

 private:
  void runProcedure() override;
};

class CCvnDiagFTRTest final : public CCvnDiagBase {
 public:
  CCvnDiagFTRTest(const HBA_NAME& wwpn, const HBA_NAME& target)
      : CCvnDiagBase(wwpn, RM_DIAG_TEST_FTR), target_(target) {}

  /// Sending to the fabric takes the short-task lock, which is the same mutex.
  bool UseBoardLock() const override { return false; }
  _RM_DiagResultsFTR GetFTRResults() override { return hasEnded() ? route_ : _RM_DiagResultsFTR{}; }

 private:
  void runProcedure() override;

  HBA_NAME target_;
  _RM_DiagResultsFTR route_{};
};

}  // namespace hbarm
