#pragma once

#include <deque>
#include <string>

#include "sim/memory.h"
#include "sim/parts.h"

namespace sim {

/// A kind of adapter. Start from one of the functions below and change what the story needs.
struct AdapterModel {
  uint16_t vendorId = 0;
  uint16_t deviceId = 0;
  uint16_t subsystemVendorId = 0;
  uint16_t subsystemId = 0;
  uint32_t sliLevel = 4;
  uint32_t portCount = 2;
  uint64_t driverFeatures = 0;
  uint32_t supportedSpeeds = 0;  ///< As the SNIA's bit set; the link comes up at the fastest.
  std::string name;
  std::string description;
  std::string firmwareVersion;  ///< The running one.
  std::string bootCodeVersion;
  std::string serialNumber;  ///< Empty: the host gives the adapter one of its own.
};

AdapterModel ulmar();                          ///< 0xF100: SLI-3.
AdapterModel brevikG5();                       ///< 0xE200.
AdapterModel brevikG6();                       ///< 0xE300.
AdapterModel fennix();                         ///< 0xF400.
AdapterModel brevikFcoe();                     ///< 0xE260: FCoE functions that are boards.
AdapterModel dravonFcoe();                     ///< 0x0704: the same.
AdapterModel quessaFcoe();                     ///< 0x0714: FCoE functions that discovery passes over.
AdapterModel olderAdapter(uint16_t deviceId);  ///< Any other family before SLI-4, with one port.

class Adapter;

enum class BoardState : uint32_t { Online = 1, Offline = 2, WarmStart = 3 };

/// One PCI function, and the driver instance that serves it.
struct Port : HasParts<Port> {
  Port(Adapter& adapter, uint32_t function, uint32_t instance);

  bool isSli4() const;
  /// Whether frames can be sent: the cable is in, the board is online and nothing holds the link down.
  bool linkUp() const { return cablePlugged && !heldDown && state == BoardState::Online; }

  Adapter& adapter;
  uint32_t function;
  uint32_t instance;
  Wwn wwpn;  ///< The names in use now.
  Wwn wwnn;
  uint32_t fcId;
  uint32_t speed;  ///< One of the SNIA's bits.
  bool cablePlugged = true;
  bool heldDown = false;  ///< It was set to stay down when it last started.
  BoardState state = BoardState::Online;
  uint32_t slotWord = 0;
  uint32_t discoveryFlags = 0x200;
  uint64_t driverFeatures;
  bool takesExtendedMailboxes;
};

class Adapter : public AdapterModel, public HasParts<Adapter> {
 public:
  /// `number` counts the host's adapters; serial number, bus and names follow from it.
  Adapter(const AdapterModel& model, uint32_t number, uint32_t firstInstance);

  uint32_t number;
  uint32_t pciBus;
  std::deque<Port> ports;
};

}  // namespace sim
