// The client: up to 32 connections to other hosts' servers, and the two threads that serve them.
#pragma once

#include "remote/transport/request.h"

namespace hbarm {

uint32_t CvnOBTcpSockInit();
uint32_t CvnOBTcpSockUninit();

uint32_t CvnOBTcpSockOpenRemoteHost(uint32_t* handle, uint16_t localPort, const RM_IP_INFO& peer);
uint32_t CvnOBTcpSockCloseRemoteHost(uint32_t handle);

/// OOB_QUEUED, or why not.
uint32_t CvnOBTcpSockSendReq(uint32_t handle, Bytes request, MutableBytes response, uint32_t timeoutSeconds,
                             Completion& completion);

/// Afterwards the transport touches neither the request's completion nor its buffers.
void withdrawRequest(uint32_t handle, const Completion& completion);

}  // namespace hbarm
