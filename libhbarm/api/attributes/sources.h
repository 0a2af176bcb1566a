// Where the builders take their values from: the HBA API, the port model and the converged model.
#pragma once

#include <hbarm/converged.h>

#include <string>

#include "adapter/identification.h"
#include "api/attributes/builders.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {

/// What a name stands for.
class PortClass {
 public:
  /// Asks the feature model; for a converged function it also brings that model up to date (an RM_CNA_REFRESH_ code).
  PortClass(const HBA_NAME& wwpn, uint32_t refresh);

  bool isIscsi() const { return kind_ == Kind::Iscsi; }
  bool isNic() const { return kind_ == Kind::Nic; }
  bool isFcoe() const { return kind_ == Kind::Fcoe; }
  bool isConverged() const { return kind_ != Kind::Fc; }
  /// Whether the HBA API lists it: a Fibre Channel port or an FCoE function.
  bool isBoard() const { return !isIscsi() && !isNic(); }

 private:
  enum class Kind { Fc, Fcoe, Iscsi, Nic };
  Kind kind_ = Kind::Fc;
};

/// A port's HBA API handle and its short-task lock, for one round of reads. Stale data are refreshed and read again.
class HbaReading {
 public:
  /// With an `operation`, lock tracing reports under that name. Its release line is numbered by how far the reads got.
  explicit HbaReading(const HBA_NAME& wwpn, const char* operation = nullptr, const char* gap = "");
  HbaReading(const HbaReading&) = delete;
  HbaReading& operator=(const HbaReading&) = delete;
  ~HbaReading();

  /// The first failure so far; after one, every further read does nothing.
  RM_STATUS status() const { return status_; }
  HBA_HANDLE handle() const { return hba_.get(); }

  void readAdapter(HBA_ADAPTERATTRIBUTES& adapter);
  // These accept data that are stale a second time,
  void readPort(HBA_PORTATTRIBUTES& port);
  void readStatistics(HBA_PORTSTATISTICS& statistics);
  /// and this one does when they name the port.
  void readNamedPort(HBA_PORTATTRIBUTES& port);

 private:
  /// Returns whether the data are still stale.
  template <class Read>
  bool read(Read attempt);

  const char* operation_;
  const char* gap_;
  HbaHandle hba_;
  HeldLock lock_;
  RM_STATUS status_ = RM_STATUS_OK;
  int exit_ = 1;
};

/// The port's short-task lock; a refusal goes into the lock trace.
HeldLock lockPort(const HBA_NAME& wwpn, const char* operation, HBA_HANDLE handle);

/// What the adapter list and the discovery list both begin by reading about a board.
struct BoardFacts {
  /// Whether the state of the port goes through updateFCPortState.
  enum class PortState { AsRead, Adjusted };
  RM_STATUS read(const HBA_NAME& wwpn, const char* tracedAs, PortState portState);

  HBA_HANDLE handle = 0;  ///< Closed by now: only for log lines.
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  uint32_t family = 0;
  uint32_t temperature = 0;
  bool overheated = false;
  uint32_t targetMode = 0;
  std::optional<PciIds> ids;
};

struct ModelName {
  std::string model;
  std::string description;
};

/// The HBA API's texts when the port's VPD names a model, otherwise the catalogue's. None when that knows none.
std::optional<ModelName> modelOf(const HBA_NAME& wwpn, const BoardFacts& facts);

/// A tag, and what kind of value a model keeps under it.
struct Field {
  enum class Kind { Number, Wide, Text, Name };
  RM_ATTR_TAG tag;
  Kind kind;
};

constexpr Field number(RM_ATTR_TAG tag) { return {tag, Field::Kind::Number}; }
constexpr Field wide(RM_ATTR_TAG tag) { return {tag, Field::Kind::Wide}; }
constexpr Field text(RM_ATTR_TAG tag) { return {tag, Field::Kind::Text}; }
/// The first eight bytes of what the model hands out as a text.
constexpr Field name(RM_ATTR_TAG tag) { return {tag, Field::Kind::Name}; }

/// The cached values of one port in the port model or in the converged model.
class Recorded {
 public:
  static Recorded ofPort(const HBA_NAME& wwpn);
  static Recorded ofFunction(const HBA_NAME& name);

  std::optional<uint32_t> number(RM_ATTR_TAG tag) const;
  std::optional<uint64_t> wide(RM_ATTR_TAG tag) const;
  std::optional<std::string> text(RM_ATTR_TAG tag) const;

  /// Appends those of the fields that can be read.
  void append(AttributeWriter& out, std::initializer_list<Field> fields) const;

 private:
  static constexpr uint32_t kTextSize = 256;
  using TextBuffer = std::array<char, kTextSize>;

  struct Getters {
    RM_STATUS (*number)(HBA_NAME, uint32_t, uint32_t*);
    RM_STATUS (*wide)(HBA_NAME, uint32_t, uint64_t*);
    RM_STATUS (*text)(HBA_NAME, uint32_t, char*, uint32_t);
  };

  Recorded(const HBA_NAME& name, Getters getters) : name_(name), getters_(getters) {}
  std::optional<TextBuffer> raw(RM_ATTR_TAG tag) const;
  void append(AttributeWriter& out, Field field) const;

  HBA_NAME name_;
  Getters getters_;
};

// Records that several lists have.
void appendHostName(AttributeWriter& out, RM_ATTR_TAG tag);
void appendDiagVersion(AttributeWriter& out, RM_ATTR_TAG tag, const HBA_NAME& wwpn);
void appendPhyKind(AttributeWriter& out, const HBA_NAME& wwpn);
/// A NIC or iSCSI function's current address, as bytes.
void appendMacAddress(AttributeWriter& out, const Recorded& function);

/// A full list outranks whatever the builder met behind the record that did not fit.
inline RM_STATUS finish(const AttributeWriter& out, RM_STATUS status = RM_STATUS_OK) {
  return out.full() ? out.status() : status;
}

}  // namespace hbarm
