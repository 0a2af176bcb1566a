#include "mal/iscsi/login.h"

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

constexpr size_t kShortestSecret = 12;
constexpr size_t kLongestSecret = 16;

Node loginOptionsOf(MAL_TAG node, const char* prefix) {
  return Node(node).object(Value(prefix).append("LoginOptions").c_str());
}

Node authenticationOf(MAL_TAG node, const char* prefix) {
  return loginOptionsOf(node, prefix).object("Authentication");
}

RM_STATUS writeLoginOptions(MAL_TAG node, const char* prefix, const MAL_LOGIN_OPTIONS& options) {
  const Node group = loginOptionsOf(node, prefix)
                         .update("DataDigest", textOf(options.DataDigest))
                         .update("HeaderDigest", textOf(options.HeaderDigest))
                         .update("ImmediateData", textOf(options.ImmediateData));
  if (options.InitialR2T[0] == '\0') return group.status();
  // The property must be there, but the provider is free to keep its value.
  const Node property = group.property("InitialR2T");
  group.write(property, textOf(options.InitialR2T)).ignore();
  return property.status();
}

RM_STATUS writeAuthentication(MAL_TAG node, const char* prefix, const MAL_AUTH_INFO* info) {
  const std::string_view method = textOf(info->AuthenticationMethod);
  const Node group = authenticationOf(node, prefix).require(!method.empty(), RM_STATUS_ERROR_INVALID_VALUE);
  return (equalsIgnoringCase(method, "None") ? group.then(MAL_DeleteCHAP) : group.then(MAL_ConfigureCHAP, info))
      .status();
}

bool isUsable(std::string_view secret) {
  return secret.empty() || (secret.size() >= kShortestSecret && secret.size() <= kLongestSecret);
}

bool isValidChap(const MAL_AUTH_INFO& info) {
  const std::string_view method = textOf(info.AuthenticationMethod);
  if (!isUsable(textOf(info.TargetSecret))) return false;
  return equalsIgnoringCase(method, "One-Way CHAP") ||
         (equalsIgnoringCase(method, "Mutual CHAP") && isUsable(textOf(info.InitiatorSecret)));
}

/// The caller's text, or else the current one, or else none.
Value merged(std::span<const char> wanted, std::span<const char> current) {
  const std::string_view text = textOf(wanted.first(wanted.size() - 1));
  return givenIfSet(!text.empty() ? text : textOf(current));
}

}  // namespace

RM_STATUS hbarm::mal::readAuthentication(MAL_TAG node, const char* prefix, MAL_AUTH_INFO* info) {
  return authenticationOf(node, prefix).then(MAL_GetGroup_Authentication, info).status();
}

RM_STATUS MAL_GetGroup_LoginOptions(MAL_TAG node, const char* prefix, MAL_LOGIN_OPTIONS* options) {
  return loginOptionsOf(node, prefix)
      .texts({MAL_FIELD(options, InitialR2T), MAL_FIELD(options, ImmediateData), MAL_FIELD(options, HeaderDigest),
              MAL_FIELD(options, DataDigest)})
      .status();
}

RM_STATUS MAL_GetGroup_InitiatorDefaultLoginOptions(MAL_TAG logicalHba, MAL_DEFAULT_LOGIN_OPTIONS* options) {
  return loginOptionsOf(logicalHba, kInitiatorDefault)
      .ints({MAL_FIELD(options, MaxConnections), MAL_FIELD(options, MaxOutstandingR2T),
             MAL_FIELD(options, FirstBurstLength), MAL_FIELD(options, MaxBurstLength),
             MAL_FIELD(options, DefaultTime2Wait), MAL_FIELD(options, DefaultTime2Retain),
             MAL_FIELD(options, ErrorRecoveryLevel), MAL_FIELD(options, DataPDUInOrder),
             MAL_FIELD(options, DataSequenceInOrder), MAL_FIELD(options, MaxRecvDataSegmentLength)})
      .status();
}

RM_STATUS MAL_SetiSCSILoginOptions(MAL_TAG logicalHba, const MAL_LOGIN_OPTIONS* options) {
  return writeLoginOptions(logicalHba, kInitiator, *options);
}

RM_STATUS MAL_SetTargetLoginOptions(MAL_TAG target, const MAL_LOGIN_OPTIONS* options) {
  return writeLoginOptions(target, kTarget, *options);
}

RM_STATUS MAL_SetSendTargetPortalLoginOptions(MAL_TAG portal, const MAL_LOGIN_OPTIONS* options) {
  return writeLoginOptions(portal, kSendTargetPortal, *options);
}

RM_STATUS MAL_SetiSCSIAuthOptions(MAL_TAG logicalHba, const MAL_AUTH_INFO* info) {
  return writeAuthentication(logicalHba, kInitiator, info);
}

RM_STATUS MAL_SetTargetAuthOptions(MAL_TAG target, const MAL_AUTH_INFO* info) {
  return writeAuthentication(target, kTarget, info);
}

RM_STATUS MAL_SetSendTargetPortalAuthOptions(MAL_TAG portal, const MAL_AUTH_INFO* info) {
  return writeAuthentication(portal, kSendTargetPortal, info);
}

RM_STATUS MAL_GetGroup_Authentication(MAL_TAG authentication, MAL_AUTH_INFO* info) {
  return Node(authentication)
      .texts({MAL_FIELD(info, AuthenticationMethod), MAL_FIELD(info, InitiatorCHAPName),
              MAL_FIELD(info, InitiatorSecret), MAL_FIELD(info, TargetCHAPName), MAL_FIELD(info, TargetSecret)})
      .status();
}

RM_STATUS MAL_ConfigureCHAP(MAL_TAG authentication, const MAL_AUTH_INFO* info) {
  MAL_AUTH_INFO current{};
  const Node group = Node(authentication)
                         .require(isValidChap(*info), RM_STATUS_ERROR_INVALID_VALUE)
                         .then(MAL_GetGroup_Authentication, &current);
  // The trace knows the secrets by their places in this list.
  return Action(group, "ConfigureCHAP")
      .run({merged(info->AuthenticationMethod, current.AuthenticationMethod),
            merged(info->InitiatorCHAPName, current.InitiatorCHAPName),
            merged(info->InitiatorSecret, current.InitiatorSecret),
            merged(info->TargetCHAPName, current.TargetCHAPName), merged(info->TargetSecret, current.TargetSecret),
            "Required"});
}

RM_STATUS MAL_DeleteCHAP(MAL_TAG authentication) {
  return Action(Node(authentication), "DeleteCHAP").run({kWordNotGiven});
}
