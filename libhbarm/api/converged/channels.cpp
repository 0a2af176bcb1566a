// Channel management: an adapter's multichannel mode, and the channels of a port.
#include <hbarm/mal/channels.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/port.h>

#include "api/converged/multichannel.h"
#include "base/bytes.h"
#include "cna/interface_types.h"
#include "cna/port_tags.h"
#include "mal/client/node.h"
#include "runtime/registry/features.h"
#include "runtime/tracing/entry_trace.h"

using namespace hbarm;

namespace {

RM_STATUS requireMultichannel(HBA_NAME name) {
  uint32_t answer = 0;
  if (const RM_STATUS status = _IntGetHBAFeature(name, Feature::Umc, &answer)) return status;
  return answer == kFeaturePresent ? RM_STATUS_OK : RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
}

/// How every operation but the plain read begins.
RM_STATUS checkAdapter(HBA_NAME name, const void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_ARG;
  if (const RM_STATUS status = requireMultichannel(name)) return status;
  RM_CHANNEL_MGMT_CNA_INFO current;
  return CRM_GetChannelMgmtCNAInfo(name, &current);
}

RM_STATUS readModeTexts(MAL_TAG controller, bool vellor, MAL_CHANNEL_MGMT_INFO& texts) {
  return vellor ? MAL_GetChannelMgmtCnaInfoVellor(controller, &texts) : MAL_GetChannelMgmtCnaInfo(controller, &texts);
}

RM_STATUS readModeOfProfile(MAL_TAG controller, const char* profile, std::span<char> type) {
  traceLine(LogBit::Zari, "Calling MAL_EnumeratePMPorts (%s)", profile);
  mal::TagList ports;
  if (const RM_STATUS status = MAL_EnumeratePMPorts(controller, profile, &ports.count, ports.list)) return status;
  return mal::Node(ports.list[0]).read("MCType", type).status();
}

RM_STATUS readModesOfProfiles(MAL_TAG controller, MAL_CHANNEL_MGMT_INFO& texts) {
  const RM_STATUS status = readModeOfProfile(controller, kActiveProfile, texts.CurrentManagementType);
  return status == RM_STATUS_OK ? readModeOfProfile(controller, kConfiguredProfile, texts.ConfiguredManagementType)
                                : status;
}

struct Channels {
  RM_STATUS read(MAL_TAG port) {
    const RM_STATUS status = MAL_GetChannelMgmtPortInfo(port, records);
    return status == RM_STATUS_OK ? MAL_EnumerateChannels(port, &tags.count, tags.list) : status;
  }
  std::span<const MAL_TAG> nodes() const { return tags.first(RM_MAX_CHANNELS); }

  MAL_CHANNEL_INFO records[MAL_MAX_CHANNELS]{};
  mal::TagList tags;
};

struct ChannelProtocol {
  uint32_t code;
  const char* name;
};

constexpr ChannelProtocol kProtocols[] = {
    {RM_CHANNEL_NIC, "NIC"}, {RM_CHANNEL_NIC_ROCE, "NIC+RoCE"}, {RM_CHANNEL_FCOE, "FCoE"}, {RM_CHANNEL_ISCSI, "iSCSI"}};

/// The beginning of a name stands for all of it, so a channel without a type is a NIC.
uint32_t protocolOf(const MAL_CHANNEL_INFO& channel) {
  for (const ChannelProtocol& protocol : kProtocols) {
    if (startsWithIgnoringCase(protocol.name, textOf(channel.Type))) return protocol.code;
  }
  return RM_CHANNEL_OTHER;
}

bool carriesChannels(const char* interfaceType) {
  using enum InterfaceType;
  const InterfaceType type = interfaceTypeOf(interfaceType);
  return type != Sfp1G && type != BaseT1G && type != BaseX1G && type != Sgmii;
}

void describe(RM_CHANNEL& entry, const MAL_CHANNEL_INFO& channel, uint32_t mode) {
  const bool showsLpvid =
      mode == RM_MC_TYPE_UMC || mode == RM_MC_TYPE_NPAR || mode == RM_MC_TYPE_VNIC2 || mode == RM_MC_TYPE_OEMUMC;
  const std::string_view name = textOf(channel.vNICName);
  entry.protocol = protocolOf(channel);
  entry.functionNumber = channel.FunctionNumber;
  entry.logicalLinkState = channel.LogicalLinkState;
  copyBytes(entry.macAddress, channel.MACAddress);
  entry.vlanId = showsLpvid ? channel.LPVID : channel.OuterVLANID;
  entry.innerVlanId = mode == RM_MC_TYPE_VNIC1 ? channel.LPVID : 0;
  entry.minBandwidth = channel.MinBandwidth;
  entry.maxBandwidth = channel.MaxBandwidth;
  fillText(entry.name, name.empty() || name.front() == ' ' ? mal::kNotApplicable : name);
}

/// Applies a request to a port's channels. Most failed writes do not stop it, but the first is remembered.
class ChannelUpdate {
 public:
  ChannelUpdate(const RM_CHANNEL_MGMT_PORT_INFO& request, std::span<const MAL_TAG> channels,
                const MAL_CHANNEL_MGMT_INFO& modes)
      : request_(request),
        channels_(channels),
        current_(typeBeginning(textOf(modes.CurrentManagementType)).code),
        configured_(typeBeginning(textOf(modes.ConfiguredManagementType)).code) {}

  RM_STATUS run() {
    if (asks(RM_CHANNEL_FIELD_PROTOCOL)) setProtocols();
    if (asks(RM_CHANNEL_FIELD_BANDWIDTH)) {
      // Two passes, so that the minimums never add up to more than the port has.
      if (!forEachChannel(&ChannelUpdate::releaseMinimum)) return firstFailure_;
      forEachChannel(&ChannelUpdate::setBandwidth);
    }
    if (asks(RM_CHANNEL_FIELD_VLAN | RM_CHANNEL_FIELD_INNER_VLAN)) forEachChannel(&ChannelUpdate::setVlan);
    return firstFailure_;
  }

 private:
  using Step = void (ChannelUpdate::*)(MAL_TAG channel, const MAL_CHANNEL_INFO& now, const RM_CHANNEL& wanted);

  bool asks(uint32_t fields) const { return (request_.fieldMask & fields) != 0; }

  bool succeeds(RM_STATUS status) {
    if (firstFailure_ == RM_STATUS_OK) firstFailure_ = status;
    return status == RM_STATUS_OK;
  }

  void writeLink(MAL_TAG channel, uint32_t state) {
    succeeds(MAL_SetChannelMgmtLogicalLinkState(channel, static_cast<int32_t>(state)));
  }

  void writeBandwidth(MAL_TAG channel, uint32_t minimum, uint32_t maximum) {
    succeeds(MAL_SetChannelMgmtBandwidth(channel, minimum, maximum));
  }

  /// Reads each channel afresh, and gives up at one that cannot be read.
  bool forEachChannel(Step step) {
    for (size_t i = 0; i < channels_.size(); ++i) {
      MAL_CHANNEL_INFO now{};
      if (!succeeds(MAL_GetChannelMgmtChannelInfo(channels_[i], &now))) return false;
      (this->*step)(channels_[i], now, request_.channels[i]);
    }
    return true;
  }

  void setProtocols() {
    for (size_t i = 0; i < channels_.size(); ++i) {
      const bool alwaysNic = configured_ == RM_MC_TYPE_NPAR && (i == 0 || i == 3);
      const uint32_t wanted = request_.channels[i].protocol;
      if (alwaysNic || wanted == RM_CHANNEL_NIC_ROCE) continue;
      for (const ChannelProtocol& protocol : kProtocols) {
        if (protocol.code == wanted && !succeeds(MAL_SetChannelMgmtPortType(channels_[i], protocol.name))) return;
      }
    }
  }

  void releaseMinimum(MAL_TAG channel, const MAL_CHANNEL_INFO& now, const RM_CHANNEL& wanted) {
    if (wanted.minBandwidth == 0) {
      writeBandwidth(channel, 0, now.MaxBandwidth);
    } else if (now.MinBandwidth > 1) {
      writeBandwidth(channel, 1, now.MaxBandwidth);
    }
  }

  /// A channel takes a bandwidth only while its link is up, and one without any has its link down, except under NPAR.
  void setBandwidth(MAL_TAG channel, const MAL_CHANNEL_INFO& now, const RM_CHANNEL& wanted) {
    const bool down = now.LogicalLinkState == MAL_OFF;
    if (wanted.minBandwidth != 0 || wanted.maxBandwidth != 0) {
      if (down) writeLink(channel, MAL_ON);
      writeBandwidth(channel, wanted.minBandwidth, wanted.maxBandwidth);
      return;
    }
    if (down && now.MaxBandwidth == 0) return;
    const bool switchesLink = current_ != RM_MC_TYPE_NPAR && configured_ != RM_MC_TYPE_NPAR;
    if (down && switchesLink) writeLink(channel, MAL_ON);
    writeBandwidth(channel, 0, 0);
    if (switchesLink) writeLink(channel, MAL_OFF);
  }

  void setVlan(MAL_TAG channel, const MAL_CHANNEL_INFO& now, const RM_CHANNEL& wanted) {
    const uint32_t protocol = protocolOf(now);
    if (protocol != RM_CHANNEL_NIC && protocol != RM_CHANNEL_NIC_ROCE) {
      if (now.MinBandwidth != 0) writeLink(channel, MAL_ON);
      return;
    }
    const bool outer = asks(RM_CHANNEL_FIELD_VLAN);
    const bool inner = asks(RM_CHANNEL_FIELD_INNER_VLAN);
    if (inner) {
      succeeds(MAL_SetChannelMgmtLPVID(channel, wanted.innerVlanId));
    } else if (configured_ != RM_MC_TYPE_VNIC1 && configured_ != RM_MC_TYPE_UFP) {
      succeeds(MAL_SetChannelMgmtLPVID(channel, wanted.vlanId));
    }
    const bool changed = (outer && wanted.vlanId != now.LPVID) || (inner && wanted.innerVlanId != now.LPVID);
    const bool modeIsRunning = (outer && (current_ == RM_MC_TYPE_UMC || current_ == RM_MC_TYPE_VNIC2)) ||
                               (inner && current_ == RM_MC_TYPE_VNIC1);
    if (changed && now.MinBandwidth != 0 && !modeIsRunning) writeLink(channel, MAL_ON);
  }

  const RM_CHANNEL_MGMT_PORT_INFO& request_;
  std::span<const MAL_TAG> channels_;
  uint32_t current_;
  uint32_t configured_;
  RM_STATUS firstFailure_ = RM_STATUS_OK;
};

}  // namespace

RM_STATUS CRM_GetChannelMgmtCNAInfo(HBA_NAME name, RM_CHANNEL_MGMT_CNA_INFO* info) {
  traceEntry();
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  const PortTags tags(name);
  if (!tags) return tags.status;
  const bool vellor = hasFeature(name, Feature::Vellor);
  if (const RM_STATUS status = vellor ? RM_STATUS_OK : requireMultichannel(name)) return status;
  MAL_CHANNEL_MGMT_INFO texts{};
  if (const RM_STATUS status = readModeTexts(tags.controller, vellor, texts)) return status;

  *info = {};
  const std::string_view supported = textOf(texts.SupportedMCTypes);
  if (!vellor && startsWithIgnoringCase(supported, mal::kNotApplicable)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  info->supportedTypes = supportMaskOf(supported);
  info->currentType = typeBeginning(textOf(texts.CurrentManagementType)).code;
  info->currentEnabled = info->currentType != RM_MC_TYPE_NONE;
  info->configuredType = typeBeginning(textOf(texts.ConfiguredManagementType)).code;
  info->configuredEnabled = info->configuredType != RM_MC_TYPE_NONE;
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetChannelMgmtCNAInfo(HBA_NAME name, const RM_CHANNEL_MGMT_CNA_INFO* info) {
  traceEntry();
  if (const RM_STATUS status = checkAdapter(name, info)) return status;
  const PortTags tags(name);
  if (!tags) return tags.status;
  if (info->configuredEnabled > 1) return RM_STATUS_ERROR_INVALID_VALUE;

  MAL_CHANNEL_MGMT_INFO texts{};
  if (info->configuredEnabled == 0) {
    copyText(texts.ConfiguredManagementType, mal::kNotApplicable);
  } else {
    if (info->configuredType >= RM_MC_TYPE_UMC && info->configuredType <= RM_MC_TYPE_NPAR) {
      copyText(texts.ConfiguredManagementType, selectableName(info->configuredType));
    }
    mal::TagList ports;
    RM_STATUS status =
        MAL_EnumerateHbas(tags.controller, MAL_GID_PortDiscoveryAndConfiguration, &ports.count, ports.list);
    if (status == RM_STATUS_OK) status = checkPortSpeeds(ports.first());
    if (status != RM_STATUS_OK) return status;
  }
  return MAL_SetChannelMgmtCnaInfo(tags.controller, &texts);
}

RM_STATUS CRM_GetChannelMgmtPortInfo(HBA_NAME name, RM_CHANNEL_MGMT_PORT_INFO* info) {
  traceEntry();
  if (const RM_STATUS status = checkAdapter(name, info)) return status;
  const PortTags tags(name);
  if (!tags) return tags.status;
  MAL_CHANNEL_MGMT_INFO texts{};
  if (const RM_STATUS status = readModeTexts(tags.controller, hasFeature(name, Feature::Vellor), texts)) return status;
  Channels channels;
  if (const RM_STATUS status = channels.read(tags.port)) return status;
  MAL_PORT_PHYS_PROPERTIES port{};
  if (const RM_STATUS status = MAL_GetGroup_PortDiscoveryAndConfiguration(tags.port, &port)) return status;
  if (!carriesChannels(port.InterfaceType)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;

  const MultichannelType& mode = typeBeginning(textOf(texts.ConfiguredManagementType));
  info->fieldMask = mode.changeableFields;
  info->channelCount = static_cast<uint32_t>(channels.nodes().size());
  for (uint32_t i = 0; i < info->channelCount; ++i) describe(info->channels[i], channels.records[i], mode.code);
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetChannelMgmtPortInfo(HBA_NAME name, const RM_CHANNEL_MGMT_PORT_INFO* info) {
  traceEntry();
  if (const RM_STATUS status = checkAdapter(name, info)) return status;
  const PortTags tags(name);
  if (!tags) return tags.status;
  MAL_CHANNEL_MGMT_INFO modes{};
  if (const RM_STATUS status = hasFeature(name, Feature::Vellor) ? readModesOfProfiles(tags.controller, modes)
                                                                 : MAL_GetChannelMgmtCnaInfo(tags.controller, &modes)) {
    return status;
  }
  Channels channels;
  if (const RM_STATUS status = channels.read(tags.port)) return status;
  return ChannelUpdate(*info, channels.nodes(), modes).run();
}
