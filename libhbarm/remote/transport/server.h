// The server: up to 30 connections on one port, over IPv4 and IPv6, whose requests go to one callback.
#pragma once

#include "remote/transport/request.h"

namespace hbarm {

uint32_t CvnOBTcpSockStartServer(uint16_t port, OOB_RECEIVE_CALLBACK callback);
uint32_t CvnOBTcpSockStopServer();

/// OOB_QUEUED, or why not.
uint32_t CvnOBTcpSockSendResp(uint32_t id, uint32_t tag, Bytes response, uint32_t timeoutSeconds,
                              Completion& completion);

/// Afterwards the transport touches neither the response's completion nor its payload.
void withdrawResponse(uint32_t id, const Completion& completion);

uint32_t CvnOBGetConnIpAddress(uint32_t id, RM_IP_INFO* peer);

}  // namespace hbarm
