#include <hbarm/mal/iscsi.h>

#include "mal/client/node.h"
#include "mal/iscsi/login.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

/// The number reader cannot tell a timeout that does not apply from one of 0, so its text is looked at again.
RM_STATUS markInapplicableTimeouts(MAL_TAG function, MAL_ISCSI_PHYS_PROPERTIES* properties) {
  RM_STATUS status = RM_STATUS_OK;
  for (const MAL_PROPERTY_ROW& row : Rows{MAL_FIELD(properties, DefaultETO), MAL_FIELD(properties, LDTO)}) {
    const Node property = Node(function).property(row.name);
    if (!property) return property.status();
    Value text;
    status = Node(function).read(property, text.buffer()).status();
    if (equalsIgnoringCase(text.view(), kNotApplicable)) *static_cast<uint32_t*>(row.field) = UINT32_MAX;
  }
  return status;
}

}  // namespace

RM_STATUS MAL_GetGroup_iSCSIPhysicalHBA(MAL_TAG function, MAL_ISCSI_PHYS_PROPERTIES* properties) {
  return Node(function)
      .flags({MAL_FIELD(properties, iSCSIBIOSEnable)})
      .ints({MAL_FIELD(properties, DefaultETO), MAL_FIELD(properties, LDTO), MAL_FIELD(properties, MaxCDBLength),
             MAL_FIELD(properties, PortNumber)})
      .then(markInapplicableTimeouts, properties)
      .status();
}

RM_STATUS MAL_GetiSCSIPhysicalProperties(MAL_TAG function, MAL_ISCSI_PHYS_PROPERTIES* properties) {
  const Node node = Node(function)
                        .then(MAL_GetGroup_iSCSIPhysicalHBA, properties)
                        .then(MAL_GetGroup_Driver, &properties->Driver)
                        .then(MAL_GetGroup_PCI, &properties->PCI);
  if (!node) return node.status();
  properties->vNIC.vNICEnabled = MAL_OFF;
  node.object("Network").object("NICConfiguration").then(MAL_GetGroup_vNIC, &properties->vNIC).ignore();
  return MAL_Dump_PciConfigRegion(function, MAL_DUMP_ISCSI_PCI_CONFIG, properties->PCIConfigSpace);
}

RM_STATUS MAL_SetiSCSIPhysicalProperties(MAL_TAG function, const uint32_t* iSCSIBIOSEnable) {
  return Node(function).writeFlag("iSCSIBIOSEnable", *iSCSIBIOSEnable, kYesNo).status();
}

RM_STATUS MAL_GetGroup_InitiatoriSCSIName(MAL_TAG logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties) {
  return Node(logicalHba)
      .object("InitiatoriSCSIName")
      .texts({MAL_FIELD(properties, InitiatoriSCSIName), MAL_FIELD(properties, InitiatorAlias)})
      .status();
}

RM_STATUS MAL_GetGroup_iSCSIQoS(MAL_TAG logicalHba, MAL_ISCSI_QOS* qos) {
  return Node(logicalHba)
      .object("iSCSIQoS")
      .ints({MAL_FIELD(qos, MinBitsPerSecond), MAL_FIELD(qos, MaxBitsPerSecond), MAL_FIELD(qos, MaxBytesPerSecond),
             MAL_FIELD(qos, MaxIosPerSecond)})
      .status();
}

RM_STATUS MAL_GetiSCSILogicalProperties(MAL_TAG logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties) {
  const Node node = Node(logicalHba)
                        .flags({MAL_FIELD(properties, Enabled)})
                        .then(readAuthentication, kInitiator, &properties->Authentication)
                        .then(MAL_GetGroup_InitiatorDefaultLoginOptions, &properties->DefaultLoginOptions)
                        .then(MAL_GetGroup_InitiatoriSCSIName, properties);
  if (!node) return node.status();
  if (MAL_GetGroup_iSCSIQoS(logicalHba, &properties->QoS) != RM_STATUS_OK) properties->QoS = {};
  return node.then(MAL_GetGroup_LoginOptions, kInitiator, &properties->LoginOptions)
      .then(MAL_GetGroup_LoginOptions, kInitiatorDefault, &properties->DefaultLoginOptions.LoginOptions)
      .status();
}

RM_STATUS MAL_SetiSCSILogicalProperties(MAL_TAG logicalHba, const MAL_ISCSI_LOGICAL_PROPERTIES* properties) {
  return Node(logicalHba)
      .object("InitiatoriSCSIName")
      .write("InitiatorAlias", textOf(properties->InitiatorAlias))
      .update("InitiatoriSCSIName", textOf(properties->InitiatoriSCSIName))
      .status();
}

RM_STATUS MAL_GetGroup_iSCSIStatistics(MAL_TAG function, MAL_ISCSI_STATISTICS* statistics) {
  return Node(function)
      .object("iSCSIStatistics")
      .texts({MAL_FIELD(statistics, LastFailureType), MAL_FIELD(statistics, LastSessionFailureType),
              MAL_FIELD(statistics, LastSessionRmtNodeName), MAL_FIELD(statistics, LastTgtFailureAddr),
              MAL_FIELD(statistics, LastTgtFailureName)})
      .ints({MAL_FIELD(statistics, LastFailureTime),     MAL_FIELD(statistics, LoginAcceptRsps),
             MAL_FIELD(statistics, LoginAuthFailRsps),   MAL_FIELD(statistics, LoginAuthFails),
             MAL_FIELD(statistics, LoginFailures),       MAL_FIELD(statistics, LoginNegoFails),
             MAL_FIELD(statistics, LoginOtherFailRsps),  MAL_FIELD(statistics, LoginRedirectRsps),
             MAL_FIELD(statistics, LogoutNormals),       MAL_FIELD(statistics, LogoutOthers),
             MAL_FIELD(statistics, NodeCount),           MAL_FIELD(statistics, NodeRoles),
             MAL_FIELD(statistics, PortalCount),         MAL_FIELD(statistics, PortalProtocol),
             MAL_FIELD(statistics, PortalRole),          MAL_FIELD(statistics, PortalTag),
             MAL_FIELD(statistics, PortRowStatus),       MAL_FIELD(statistics, SessionConnectionTimeout),
             MAL_FIELD(statistics, SessionCount),        MAL_FIELD(statistics, SessionDigestErrors),
             MAL_FIELD(statistics, SessionFailureCount), MAL_FIELD(statistics, SessionFormatErrors)})
      .status();
}

RM_STATUS MAL_GetiSCSIStatistics(MAL_TAG function, MAL_ISCSI_STATISTICS* statistics) {
  return MAL_GetGroup_iSCSIStatistics(function, statistics);
}
