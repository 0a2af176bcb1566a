#include <hbarm/mal/iscsi_targets.h>

#include "mal/client/action.h"
#include "mal/client/addresses.h"
#include "mal/iscsi/either_address.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

// Last-status codes.
constexpr uint32_t kInitiatorNotAuthenticated = 25;
constexpr uint32_t kTargetNotAuthenticated = 26;
constexpr uint32_t kLogoutRefused = 126;  ///< Agents know it by the provider's number.
constexpr uint32_t kAlreadyLoggedIn = 287;

Node connectionOf(MAL_TAG session) { return Node(session).object("Connection0"); }

}  // namespace

RM_STATUS MAL_TargetLogin(MAL_TAG target, const MAL_TARGET_LOGIN* login) {
  const Action action(Node(target), "Login");
  if (!action) return action.status();
  const bool hasAddress = (login->Flags & MAL_FLAG_IPV6) != 0 || isNewIpAddress(login->Address.IPv4);
  const RM_STATUS status =
      action.runRaw({hasAddress ? addressText(login->Address, login->Flags) : kNotGiven, givenIfSet(login->PortNumber),
                     givenIfSet(textOf(login->IscsiName)), givenIfSet(login->LoginOption), "False"});
  if (status == RM_STATUS_OK) return status;
  return explain({{kAlreadyLoggedIn, RM_STATUS_ERROR_SESSION_EXISTS},
                  {kInitiatorNotAuthenticated, RM_STATUS_ERROR_AUTHENTICATION_FAILED},
                  {kTargetNotAuthenticated, RM_STATUS_ERROR_AUTHENTICATION_FAILED}},
                 RM_STATUS_ERROR_TARGET_LOGIN);
}

RM_STATUS MAL_TargetLogout(MAL_TAG target, MAL_TAG session) {
  uint32_t number = 0;
  const Node node = Node(target).then(MAL_TagToInstance, "Session", session, &number);
  return Action(node, "Logout").run({decimal(number)}, [](RM_STATUS failure) {
    return explain({{kLogoutRefused, kLogoutRefused}}, failure);
  });
}

RM_STATUS MAL_GetGroup_Session(MAL_TAG session, MAL_SESSION_PROPERTIES* properties) {
  return Node(session)
      .texts({MAL_FIELD(properties, SessionInitiatorName), MAL_FIELD(properties, SessionStatus),
              MAL_FIELD(properties, iSCSIBoot)})
      .ints({MAL_FIELD(properties, SessionTSIH)})
      .hexes({MAL_FIELD(properties, ISIDQualifier)})
      .hexes64({MAL_FIELD(properties, ISID)})
      .flags({MAL_FIELD(properties, Persistent)})
      .status();
}

RM_STATUS MAL_GetGroup_SessionNegotiatedLoginOptions(MAL_TAG session, MAL_SESSION_LOGIN_OPTIONS* options) {
  return Node(session)
      .object("SessionNegotiatedLoginOptions")
      .texts({MAL_FIELD(options, InitialR2T), MAL_FIELD(options, ImmediateData)})
      .ints({MAL_FIELD(options, MaxConnections), MAL_FIELD(options, MaxOutstandingR2T),
             MAL_FIELD(options, FirstBurstLength), MAL_FIELD(options, MaxBurstLength),
             MAL_FIELD(options, DefaultTime2Wait), MAL_FIELD(options, DefaultTime2Retain),
             MAL_FIELD(options, ErrorRecoveryLevel), MAL_FIELD(options, DataPDUInOrder),
             MAL_FIELD(options, DataSequenceInOrder)})
      .status();
}

RM_STATUS MAL_GetGroup_iSCSISessionStatistics(MAL_TAG session, MAL_SESSION_STATISTICS* statistics) {
  const Node group = Node(session).object("iSCSISessionStatistics");
  group.texts({MAL_FIELD(statistics, SessionDirection), MAL_FIELD(statistics, SessionTargetAlias)}).ignore();
  group
      .ints({MAL_FIELD(statistics, CmdPdus), MAL_FIELD(statistics, RspPdus), MAL_FIELD(statistics, TxDataOctetsHigh),
             MAL_FIELD(statistics, RxDataOctetsHigh), MAL_FIELD(statistics, DigestErrors),
             MAL_FIELD(statistics, CxnTimeoutErrors)})
      .ignore();
  return group.status();
}

RM_STATUS MAL_GetGroup_Connection(MAL_TAG session, MAL_CONNECTION_PROPERTIES* connection) {
  const Rows addresses{MAL_FIELD(connection, SourceIPAddress), MAL_FIELD(connection, DestinationIPAddress),
                       MAL_FIELD(connection, RedirectedDestinationIPAddress)};
  return connectionOf(session)
      .texts({MAL_FIELD(connection, Status)})
      .ints({MAL_FIELD(connection, iSCSIConnectionID), MAL_FIELD(connection, SourcePortNumber),
             MAL_FIELD(connection, DestinationPortNumber), MAL_FIELD(connection, RedirectedDestinationPort)})
      .then(readAddresses, AddressOf::Connection, "DestinationIPAddress", addresses, &connection->Flags)
      .status();
}

RM_STATUS MAL_GetGroup_ConnectionNegotiatedLoginOptions(MAL_TAG session, MAL_CONNECTION_PROPERTIES* connection) {
  return connectionOf(session)
      .object("ConnectionNegotiatedLoginOptions")
      .texts({MAL_FIELD(connection, AuthenticationMethod), MAL_FIELD(connection, DataDigest),
              MAL_FIELD(connection, HeaderDigest)})
      .ints({MAL_FIELD(connection, MaxSendDataSegmentLength), MAL_FIELD(connection, TCPMSS)})
      .status();
}

RM_STATUS MAL_GetSessionProperties(MAL_TAG session, MAL_SESSION_PROPERTIES* properties) {
  return Node(session)
      .then(MAL_GetGroup_Session, properties)
      .then(MAL_GetGroup_SessionNegotiatedLoginOptions, &properties->NegotiatedLoginOptions)
      .then(MAL_GetGroup_iSCSISessionStatistics, &properties->Statistics)
      .then(MAL_GetGroup_Connection, &properties->Connections[0])
      .then(MAL_GetGroup_ConnectionNegotiatedLoginOptions, &properties->Connections[0])
      .status();
}

RM_STATUS MAL_SetSession_iSCSIBoot(MAL_TAG session, uint32_t boot) {
  return Node(session).writeFlag("iSCSIBoot", boot, kTrueFalse).status();
}
