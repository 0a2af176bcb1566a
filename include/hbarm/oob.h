/* The out-of-band transport: management requests and their responses between hosts, over TCP. It neither
 * authenticates nor encrypts, and is meant for a trusted management network: every host that reaches the server's
 * port may send it requests and hold its connections. Any thread may make any of these calls; they answer with the
 * codes below. */
#pragma once

#include <hbarm/ip_info.h>

#define OOB_OK 0u
#define OOB_IN_PROGRESS 115u
#define OOB_ERROR 1001u
#define OOB_NO_MEMORY 1002u
#define OOB_NO_FREE_ITEM 1003u /* a connection carries 20 requests at a time */
#define OOB_TABLE_FULL 1004u
#define OOB_UNKNOWN_HOST 1005u
#define OOB_BIND_FAILED 1006u
#define OOB_SOCKET_FAILED 1007u
#define OOB_CONNECT_FAILED 1008u
#define OOB_TIMED_OUT 1009u
#define OOB_ALREADY_STARTED 1010u
#define OOB_NOT_STARTED 1011u
#define OOB_CONNECTION_RESET 1016u
#define OOB_QUEUED 1017u
#define OOB_CONNECTION_BROKEN 1018u
#define OOB_CONNECTION_CLOSING 1019u
#define OOB_BAD_HANDLE 1020u
#define OOB_THREAD_FAILED 1022u
#define OOB_CONNECT_TIMED_OUT 1023u
#define OOB_BROKEN_PIPE 1024u

/* ---- Client ---- */

/* Starts the client's threads. The start of either role replaces the process's SIGPIPE handler. */
RM_API uint32_t OOB_CvnOBTcpSockInit(void);

/* Closes every connection, cached or not, and stops the threads. */
RM_API uint32_t OOB_CvnOBTcpSockUninit(void);

/* Hands out an idle cached connection to the peer, or connects. `localPort` 0 means any. `newConnection` first closes
 * the cached one, even when another caller holds it. Null: handle must not be null. */
RM_API uint32_t OOB_CvnOBTcpSockOpenRemoteHost(uint32_t* handle, uint16_t localPort, uint32_t newConnection,
                                               RM_IP_INFO peer);

/* Gives a connection back to the cache, or closes it. Requests that a close cuts off end with
 * OOB_CONNECTION_CLOSING. */
RM_API uint32_t OOB_CvnOBTcpSockCloseRemoteHost(uint32_t handle);

#define OOB_CACHE_QUERY (-1)
#define OOB_CACHE_ON 0x1u
#define OOB_CACHE_FLUSH 0x2u /* closes the idle connections, as switching the cache off does; is not stored */

/* Sets the cache's control word, at first OOB_CACHE_ON, and returns the previous one. */
RM_API uint32_t OOB_CvnOBTcpSockOpenCacheControl(int32_t control);

/* Sends a request and waits for its response. `responseLength` gives the room in `response` and receives the length
 * that the peer sent, which may be more than was stored. A response that has not come `timeoutSeconds` after the call
 * gives OOB_TIMED_OUT, never sooner, or OOB_ERROR a second later when the request itself was not yet taken (as
 * OOB_SendMgmtResponseCommandFunc says). A time-out of 0 gives OOB_TIMED_OUT at once. The buffers are not touched
 * after the return.
 * Null: request, response and responseLength must not be null. */
RM_API uint32_t OOB_SendMgmtCommand(uint32_t handle, uint64_t unused, const void* request, uint32_t requestLength,
                                    void* response, uint32_t* responseLength, uint32_t timeoutSeconds);

/* ---- Server ---- */

#define OOB_DEFAULT_PORT 23333u

/* The callback's answer that asks to be called again. After the third the request is dropped. */
#define OOB_CALLBACK_BUSY OOB_NO_MEMORY

/* Gets one request at a time, on the server's callback thread. The payload is freed when it returns. It may send the
 * response itself, or hand the request to a thread of the agent, but must not unregister. */
typedef uint32_t (*OOB_RECEIVE_CALLBACK)(void* payload, uint32_t length, uint32_t tag, uint32_t connection);

/* Starts the server on `port` of every IPv4 and every IPv6 address of the host, or on OOB_DEFAULT_PORT when `port` is
 * below 1024; a host without IPv6 is served over IPv4 alone. Let only the management station reach that port, through
 * the host's firewall: nothing else keeps another host from using or holding up the server. Always returns 0: the
 * outcome is `startStatus`. The callback replaces an earlier one even when that is OOB_ALREADY_STARTED; with a null
 * callback every request is dropped unanswered.
 * The server keeps 30 connections. While it has 30, it resets every new one at once, so clients that stay idle lock
 * out every other, the management station too. A connection goes when its client closes it; when a request on it has
 * begun to arrive and is not whole 30 s later; when an answer on it is not taken in 60 s (below); when TCP's keep-alive
 * finds its host gone, after the host's keep-alive time (over two hours with the usual settings); and when the server
 * stops: unregistering and registering again empties the table.
 * All requests reach the callback one after another, on one thread. An answer sent from inside the callback holds that
 * thread until it is taken, up to a minute, so a host that does not read its answers delays every other client by up
 * to a minute per answer, and, as it may connect again and again, without end. An answer sent from another thread
 * waits there and leaves the callback thread free: the callback copies the payload, hands it with its tag and
 * connection to a thread of the agent, and returns at once.
 * Null: startStatus must not be null. */
RM_API uint32_t OOB_RegisterForCTEventsFunc(uint32_t port, uint16_t unused0, OOB_RECEIVE_CALLBACK callback,
                                            uint64_t unused1, uint32_t* startStatus);

/* Stops the server once a running callback has returned. Always returns 0. */
RM_API uint32_t OOB_UnregisterForCTEventsFunc(uint32_t unused0, uint64_t unused1);

/* Answers the request that came with this tag and connection, from any thread, and waits until the answer is taken:
 * until the kernel has taken the whole frame into the connection's buffers, not until the peer has read it. So a peer
 * that reads nothing still takes answers until those buffers are full, some megabytes as the two hosts' TCP settings
 * size them, and the wait begins only then. An answer that is not taken 60 s after the call gives OOB_TIMED_OUT, never
 * sooner, and ends the connection: the answers queued behind it give OOB_CONNECTION_BROKEN.
 * Null: response must not be null. */
RM_API uint32_t OOB_SendMgmtResponseCommandFunc(uint32_t unused, const void* response, uint32_t length, uint32_t tag,
                                                uint32_t connection);

/* The peer of one of the server's connections, with its port in network order; or OOB_BAD_HANDLE.
 * Null: peer must not be null. */
RM_API uint32_t OOB_GetConnIpAddress(uint32_t connection, RM_IP_INFO* peer);

/* ---- Addresses ---- */

/* 1 when kind, address and port are the same, else 0. Null: a and b must not be null. */
RM_API uint32_t OOB_CvnIpInfoEqual(const RM_IP_INFO* a, const RM_IP_INFO* b);

/* A host's first IPv4 address, in network order; or OOB_UNKNOWN_HOST. The two are the same call.
 * Null: name and address must not be null. */
RM_API uint32_t OOB_CvnOBHostStr2Net(const char* name, uint32_t* address);
RM_API uint32_t CvnOBHostStr2Net(const char* name, uint32_t* address);

/* A host's first address of either kind; or OOB_UNKNOWN_HOST. The record's port stays.
 * Null: name and record must not be null. */
RM_API uint32_t CvnOBHostStr2Net6(const char* name, RM_IP_INFO* record);

/* Stores up to `capacity` of the addresses that this host's name resolves to, and returns their number.
 * Null: records must not be null. */
RM_API uint32_t CvnGetLocalHostAddrs(uint32_t capacity, RM_IP_INFO* records);

/* ---- System V message queues ---- */

#define OOB_MSG_QUEUE_FAILED 0xFFFFFFFFu

/* Creates a queue that everybody may use, under the next free key. Returns its id, or OOB_MSG_QUEUE_FAILED.
 * Null: key and id must not be null. */
RM_API uint32_t CreateMsgQueue(uint32_t* key, uint32_t* id);

/* Removes a queue: 0 or OOB_MSG_QUEUE_FAILED. */
RM_API uint32_t CloseMsgQueue(uint32_t id);

/* Drops messages until one of type 45 arrives, and returns its size; OOB_MSG_QUEUE_FAILED when receiving fails. */
RM_API uint32_t WaitForMessage(uint32_t id);
