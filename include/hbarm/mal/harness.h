/* A console for the property tree of converged adapters: numbered tests, each of which runs one MAL_ call on a node and
 * returns its status. Readers print to standard output, with '*' behind what can be written, and never show a secret.
 * Setters take a property's name, in any case, and its value as text; numbers in such texts are decimal.
 *
 * A test's own refusals are RM_STATUS_ERROR_BAD_PARAM_NAME for an unknown name, _INVALID_VALUE for a malformed address
 * or a value that is no number, and _ILLEGAL_INDEX for an entry that does not exist. */
#pragma once

#include <hbarm/mal/tree.h>

/* Runs the test with this code, which stands beside it below; RM_STATUS_ERROR_ARG when there is none. The texts become
 * its arguments in order, a number being decimal or hexadecimal behind "0x"; a null text is empty. The port plays no
 * part. Null: a1, a2, a3, a4, a5 and a6 may be null, read as empty. */
RM_API RM_STATUS LRM_MalTest(HBA_NAME name, uint32_t code, const char* a1, const char* a2, const char* a3,
                             const char* a4, const char* a5, const char* a6);
RM_API RM_STATUS CRM_MalTest(uint32_t board, uint32_t code, const char* a1, const char* a2, const char* a3,
                             const char* a4, const char* a5, const char* a6);

/* "192.0.2.1" into four bytes, "02-56-4b-00-00-01" into six. After a failure some of them may have been stored.
 * Null: text may be null, read as empty; address must not be null. */
RM_API RM_STATUS MAL_StrToIpAddress(uint8_t* address, const char* text);
RM_API RM_STATUS MAL_StrToMacAddress(uint8_t* address, const char* text);

/* Print an address in those forms. Null: address must not be null. */
RM_API void MALTST_PrintIpAddress(const uint8_t* address);
RM_API void MALTST_PrintMacAddress(const uint8_t* address);

/* As an entry or a group: every one. */
#define MALTST_ALL 0xFFFFFFFFu

/* Enumerations: each prints the tags that it finds. `kind` is a MAL_GID, `group` a MAL_TARGET_ value. */
RM_API RM_STATUS MALTST_EnumerateMelvants(void);                                 /* 1 */
RM_API RM_STATUS MALTST_EnumerateHba(MAL_TAG controller, uint32_t kind);         /* 2-5 */
RM_API RM_STATUS MALTST_EnumerateTargets(MAL_TAG node);                          /* 6 */
RM_API RM_STATUS MALTST_EnumerateSendTargetPortals(MAL_TAG function);            /* 7 */
RM_API RM_STATUS MALTST_EnumerateTargetSubGroup(MAL_TAG target, uint32_t group); /* 8-10 */
RM_API RM_STATUS MALTST_EnumerateExtFatModules(MAL_TAG controller);              /* 11 */
RM_API RM_STATUS MALTST_EnumerateChannels(MAL_TAG port);                         /* 12 */

/* A controller. The whole event log ends with the failure to read past its last entry.
 * Null: name gives 4; file must not be null. */
RM_API RM_STATUS MALTST_GetMelvantProp(MAL_TAG controller);               /* 20 */
RM_API RM_STATUS MALTST_GetEventLog(MAL_TAG controller, uint32_t entry);  /* 21 */
RM_API RM_STATUS MALTST_ClearEventLog(MAL_TAG controller);                /* 22 */
RM_API RM_STATUS MALTST_DownloadFW(MAL_TAG controller, const char* file); /* 23 */
RM_API RM_STATUS MALTST_GetFatData(MAL_TAG controller, const char* file); /* 24 */
RM_API RM_STATUS MALTST_ClearFatData(MAL_TAG controller);                 /* 25 */
RM_API RM_STATUS MALTST_EnterLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort,
                                          uint32_t kind);                                              /* 26 */
RM_API RM_STATUS MALTST_ExitLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort); /* 27 */
RM_API RM_STATUS MALTST_GetAdapterPersonalityInfo(MAL_TAG controller);                                 /* 210 */
RM_API RM_STATUS MALTST_ChangeAdapterPersonality(MAL_TAG controller, const char* name);                /* 211 */
RM_API RM_STATUS MALTST_EraseConfiguration(MAL_TAG node);                                              /* 335 */
RM_API RM_STATUS MALTST_SetMaxFunctionNumber(MAL_TAG controller, uint32_t count);                      /* 430 */

/* Ports and functions. Null: name and value may be null, read as empty. */
RM_API RM_STATUS MALTST_GetPortPhyProp(MAL_TAG port);                                           /* 30 */
RM_API RM_STATUS MALTST_SetPortPhyProp(MAL_TAG port, const char* name, const char* value);      /* 31 */
RM_API RM_STATUS MALTST_GetiSCSIPhyProp(MAL_TAG function);                                      /* 32 */
RM_API RM_STATUS MALTST_SetiSCSIPhyProp(MAL_TAG function, const char* name, const char* value); /* 33 */
RM_API RM_STATUS MALTST_GetNicPhyProp(MAL_TAG function);                                        /* 34 */
RM_API RM_STATUS MALTST_SetNicPhyProp(MAL_TAG function, const char* name, const char* value);   /* 35 */

/* The network of an iSCSI function. An empty address is not given.
 * Null: name, value, address, mac, destination, mask and gateway may be null, read as empty. */
RM_API RM_STATUS MALTST_GetTcpIpConfig(MAL_TAG function);                                         /* 36 */
RM_API RM_STATUS MALTST_SetTcpIpConfig(MAL_TAG function, const char* name, const char* value);    /* 37 */
RM_API RM_STATUS MALTST_GetiSCSINicConfig(MAL_TAG function);                                      /* 38 */
RM_API RM_STATUS MALTST_Ping(MAL_TAG function, const char* address);                              /* 371 */
RM_API RM_STATUS MALTST_GetArpTable(MAL_TAG function, uint32_t entry);                            /* 391 */
RM_API RM_STATUS MALTST_AddArpTableEntry(MAL_TAG function, const char* address, const char* mac); /* 392 */
RM_API RM_STATUS MALTST_DelArpTableEntry(MAL_TAG function, MAL_TAG entryTag);                     /* 393 */
RM_API RM_STATUS MALTST_GetRouteTable(MAL_TAG function, uint32_t entry);                          /* 394 */
RM_API RM_STATUS MALTST_AddRouteTableEntry(MAL_TAG function, const char* destination, const char* mask,
                                           const char* gateway);                /* 395 */
RM_API RM_STATUS MALTST_DelRouteTableEntry(MAL_TAG function, MAL_TAG entryTag); /* 396 */

/* An iSCSI initiator. `list` is its CHAP name and secret and then the target's, separated by commas.
 * Null: name, value, method and list may be null, read as empty. */
RM_API RM_STATUS MALTST_GetiSCSILogProp(MAL_TAG logicalHba);                                       /* 40 */
RM_API RM_STATUS MALTST_SetiSCSILogProp(MAL_TAG logicalHba, const char* name, const char* value);  /* 41 */
RM_API RM_STATUS MALTST_SetiSCSILoginOpt(MAL_TAG logicalHba, const char* name, const char* value); /* 42 */
RM_API RM_STATUS MALTST_SetiSCSIAuthOpt(MAL_TAG logicalHba, const char* method, const char* list); /* 43 */
RM_API RM_STATUS MALTST_GetiSCSIStats(MAL_TAG function);                                           /* 44 */

/* Send-target portals and iSNS servers. Here and for targets, `list` must have all four pieces.
 * Null: address, port, name, value, method and list may be null, read as empty. */
RM_API RM_STATUS MALTST_GetSTP(MAL_TAG function, uint32_t entry);                               /* 45 */
RM_API RM_STATUS MALTST_AddSTP(MAL_TAG function, const char* address, const char* port);        /* 46 */
RM_API RM_STATUS MALTST_DelSTP(MAL_TAG function, MAL_TAG portal);                               /* 47 */
RM_API RM_STATUS MALTST_GetSTPProp(MAL_TAG portal);                                             /* 50 */
RM_API RM_STATUS MALTST_SetSTPLoginOpt(MAL_TAG portal, const char* name, const char* value);    /* 51 */
RM_API RM_STATUS MALTST_SetSTPAuthOpt(MAL_TAG portal, const char* method, const char* list);    /* 52 */
RM_API RM_STATUS MALTST_GetiSNSProperties(MAL_TAG function);                                    /* 381 */
RM_API RM_STATUS MALTST_AddiSNSServer(MAL_TAG function, const char* address, const char* port); /* 382 */
RM_API RM_STATUS MALTST_DeliSNSServer(MAL_TAG function, MAL_TAG server);                        /* 383 */
RM_API RM_STATUS MALTST_SetiSNSState(MAL_TAG function, uint32_t state);                         /* 384 */
RM_API RM_STATUS MALTST_DiscoveriSNSServers(MAL_TAG function);                                  /* 385 */

/* Targets, their sessions and their LUNs. A login does not send a port or an option of 0.
 * Null: name, address, value, method and list may be null, read as empty. */
RM_API RM_STATUS MALTST_AddTarget(MAL_TAG function, const char* name, const char* address,
                                  uint32_t portNumber);                                         /* 60 */
RM_API RM_STATUS MALTST_DelTarget(MAL_TAG function, MAL_TAG target);                            /* 61 */
RM_API RM_STATUS MALTST_RefreshTargets(MAL_TAG function);                                       /* 62 */
RM_API RM_STATUS MALTST_DiscoverTargets(MAL_TAG node);                                          /* 63 */
RM_API RM_STATUS MALTST_GetTargetProp(MAL_TAG target);                                          /* 70 */
RM_API RM_STATUS MALTST_SetTargetProp(MAL_TAG target, const char* name, const char* value);     /* 71 */
RM_API RM_STATUS MALTST_SetTargetLoginOpt(MAL_TAG target, const char* name, const char* value); /* 72 */
RM_API RM_STATUS MALTST_SetTargetAuthOpt(MAL_TAG target, const char* method, const char* list); /* 73 */
RM_API RM_STATUS MALTST_TargetLogin(MAL_TAG target, const char* address, uint32_t portNumber, const char* name,
                                    uint32_t option);                  /* 74 */
RM_API RM_STATUS MALTST_TargetLogout(MAL_TAG target, MAL_TAG session); /* 75 */
RM_API RM_STATUS MALTST_RescanLuns(MAL_TAG node);                      /* 76 */
RM_API RM_STATUS MALTST_GetSessionProp(MAL_TAG session);               /* 80 */
RM_API RM_STATUS MALTST_GetLunProp(MAL_TAG lun);                       /* 81 */
RM_API RM_STATUS MALTST_SetiSCSIBoot(MAL_TAG session, uint32_t boot);  /* 82 */

/* Data Center Bridging. A group or entry that does not exist is not printed, and no error.
 * Null: name and value may be null, read as empty. */
RM_API RM_STATUS MALTST_GetLldpProp(MAL_TAG port);                                              /* 100 */
RM_API RM_STATUS MALTST_SetLldpProp(MAL_TAG port, const char* name, const char* value);         /* 101 */
RM_API RM_STATUS MALTST_GetDcbxProp(MAL_TAG port);                                              /* 102 */
RM_API RM_STATUS MALTST_SetDcbxProp(MAL_TAG port, const char* name, const char* value);         /* 103 */
RM_API RM_STATUS MALTST_GetPfcProp(MAL_TAG port);                                               /* 104 */
RM_API RM_STATUS MALTST_SetPfcProp(MAL_TAG port, const char* name, const char* value);          /* 105 */
RM_API RM_STATUS MALTST_GetPGProp(MAL_TAG port, uint32_t group);                                /* 106 */
RM_API RM_STATUS MALTST_SetPGProp(MAL_TAG port, const char* name, const char* value);           /* 107 */
RM_API RM_STATUS MALTST_SetPGPriorities(MAL_TAG port, uint32_t group, const char* value);       /* 108 */
RM_API RM_STATUS MALTST_SetPGBandwidths(MAL_TAG port, uint32_t group, const char* value);       /* 109 */
RM_API RM_STATUS MALTST_GetAppTlvControlBits(MAL_TAG port);                                     /* 110 */
RM_API RM_STATUS MALTST_SetAppTlvControlBit(MAL_TAG port, const char* name, const char* value); /* 111 */
RM_API RM_STATUS MALTST_GetAppTlv(MAL_TAG port, uint32_t entry);                                /* 112 */
RM_API RM_STATUS MALTST_AddAppTlv(MAL_TAG port, uint32_t selector, uint32_t protocol, uint32_t priorities,
                                  uint32_t oui); /* 113 */
RM_API RM_STATUS MALTST_DelAppTlv(MAL_TAG port); /* 114 */

/* The firmware's logs and dumps. Levels are the provider's.
 * Null: mode may be null, read as empty; file, snapshotMode and options must not be null. */
RM_API RM_STATUS MALTST_GetExtFatData(MAL_TAG controller); /* 400 */
RM_API RM_STATUS MALTST_SetExtFatModule(MAL_TAG module, const char* mode, uint32_t level, uint32_t portMask,
                                        uint32_t functionMask); /* 401 */
RM_API RM_STATUS MALTST_EnableLoggingAllModules(MAL_TAG controller, uint32_t level, uint32_t selector1,
                                                uint32_t selector2, uint32_t selector3, uint32_t selector4); /* 402 */
RM_API RM_STATUS MALTST_DisableLoggingAllModules(MAL_TAG controller, uint32_t selector1, uint32_t selector2,
                                                 uint32_t selector3, uint32_t selector4);               /* 403 */
RM_API RM_STATUS MALTST_SetDefaultLoggingConfig(MAL_TAG controller);                                    /* 404 */
RM_API RM_STATUS MALTST_RetrieveArmLog(MAL_TAG controller, const char* file, const char* snapshotMode); /* 405 */
RM_API RM_STATUS MALTST_RetrieveCoreDump(MAL_TAG controller, const char* file, const char* options);    /* 409 */

/* The 10GBase-T PHY. */
RM_API RM_STATUS MALTST_10GBaseT_GetAttributes(MAL_TAG port);             /* 410 */
RM_API RM_STATUS MALTST_10GBaseT_GetStatistics(MAL_TAG port);             /* 411 */
RM_API RM_STATUS MALTST_10GBaseT_GetSelfTestResult(MAL_TAG port);         /* 412 */
RM_API RM_STATUS MALTST_10GBaseT_GetTDRTestResult(MAL_TAG port);          /* 413 */
RM_API RM_STATUS MALTST_10GBaseT_SetCableNVP(MAL_TAG port, uint32_t nvp); /* 414 */
RM_API RM_STATUS MALTST_10GBaseT_RunMDIOSelfTest(MAL_TAG port);           /* 415 */
RM_API RM_STATUS MALTST_10GBaseT_RunTDRTest(MAL_TAG port);                /* 416 */

/* Multichannel. A channel cannot be set here: that test always gives RM_STATUS_ERROR.
 * Null: name and value may be null, read as empty. */
RM_API RM_STATUS MALTST_CM_GetChannelMgmtCnaInfo(MAL_TAG controller);                                       /* 420 */
RM_API RM_STATUS MALTST_CM_GetChannelMgmtChannelInfo(MAL_TAG channel);                                      /* 421 */
RM_API RM_STATUS MALTST_CM_GetChannelMgmtPortInfo(MAL_TAG port);                                            /* 422 */
RM_API RM_STATUS MALTST_CM_SetChannelMgmtCnaInfo(MAL_TAG controller, const char* name, const char* value);  /* 423 */
RM_API RM_STATUS MALTST_CM_SetChannelMgmtChannelInfo(MAL_TAG channel, const char* name, const char* value); /* 424 */
