/* The primitives of the converged-adapter management layer. Its provider, zari, publishes every converged controller as
 * a tree of objects, text properties and actions; every other MAL_ call is built from these.
 *
 * Throughout the layer, records and buffers are the caller's, who zeroes them before a read. A call answers
 * RM_STATUS_ERROR_BUSY while the adapter runs another operation and RM_STATUS_ERROR_MAL for any other failure of the
 * provider; the comments name only the statuses beyond those two. */
#pragma once

#include <hbarm/types.h>

/* Names a node. A child's tag is found by name from its parent's. */
typedef uint32_t MAL_TAG;
#define MAL_ROOT_TAG 0u

enum { MAL_NODE_ANY = 0, MAL_NODE_OBJECT = 1, MAL_NODE_PROPERTY = 2, MAL_NODE_ACTION = 3 };

/* Room for any property value or action parameter, its terminator included. */
#define MAL_VALUE_SIZE 256u
#define MAL_LAST_STATUS_SIZE 600u
/* The entries of a list of instances or tags. */
#define MAL_MAX_INSTANCES 1024u

#define MAL_MAX_ACTION_PARAMS 6u
/* As the first byte of a parameter: the provider applies its own default. */
#define MAL_PARAM_NOT_GIVEN 0xFFu

typedef struct MAL_ACTION_PARAMS {
  char params[MAL_MAX_ACTION_PARAMS][MAL_VALUE_SIZE];
} MAL_ACTION_PARAMS;
static_assert(sizeof(MAL_ACTION_PARAMS) == 1536, "MAL_ACTION_PARAMS");

/* Zeroed by the caller before each action. */
typedef struct MAL_ACTION_RESULT {
  int32_t newTag; /* from an action that creates an object */
  uint8_t providerBytes[16384];
} MAL_ACTION_RESULT;
static_assert(sizeof(MAL_ACTION_RESULT) == 16388, "MAL_ACTION_RESULT");

typedef struct MAL_ACTION_PARAM_INFO {
  uint32_t count;
  struct {
    uint8_t required;
    char name[1999]; /* the bytes behind the terminator are the provider's */
  } params[MAL_MAX_ACTION_PARAMS];
} MAL_ACTION_PARAM_INFO;
static_assert(sizeof(MAL_ACTION_PARAM_INFO) == 12004, "MAL_ACTION_PARAM_INFO");

/* Attaches to the provider and reads its versions into two buffers of MAL_VALUE_SIZE.
 * Null: serviceVersion and hierarchyVersion must not be null. */
RM_API RM_STATUS MAL_ZARI_Init(char* serviceVersion, char* hierarchyVersion);
/* Detaches. Never answers busy. */
RM_API RM_STATUS MAL_ZARI_Exit(void);

/* Finds a child by name and MAL_NODE_ type. Never answers busy. No primitive writes an output when it fails.
 * Null: name and tag must not be null. */
RM_API RM_STATUS MAL_get_node_tag(MAL_TAG parent, const char* name, MAL_TAG* tag, uint32_t type);
/* Lists the instance numbers of a class; `count` is the capacity on entry. Never answers busy.
 * Null: className, list and count must not be null. */
RM_API RM_STATUS MAL_get_valid_instances(MAL_TAG parent, const char* className, uint32_t* list, uint32_t* count);
/* Reads a value as terminated text. Null: value must not be null. */
RM_API RM_STATUS MAL_get_property_val(MAL_TAG parent, MAL_TAG property, char* value, uint32_t capacity);
/* Writes a value; `length` does not count a terminator. Null: value must not be null. */
RM_API RM_STATUS MAL_set_property_val(MAL_TAG parent, MAL_TAG property, const char* value, uint32_t length);
/* Has the provider read a group's values from the adapter again. */
RM_API RM_STATUS MAL_refresh_group(MAL_TAG group);

/* Runs an action. With `raw` set, a failure other than busy is the provider's own status.
 * Null: params and result must not be null. */
RM_API RM_STATUS MAL_do_action(MAL_TAG parent, MAL_TAG action, const MAL_ACTION_PARAMS* params,
                               MAL_ACTION_RESULT* result, uint32_t raw);
/* A raw action, then the last status whatever the outcome: code -1 and an empty text when it cannot be read.
 * Null: params, result, code and text must not be null. */
RM_API RM_STATUS MAL_do_action_with_status(MAL_TAG parent, MAL_TAG action, const MAL_ACTION_PARAMS* params,
                                           MAL_ACTION_RESULT* result, int32_t* code, char* text);

/* The provider's account of its last action or failure, with a text of MAL_LAST_STATUS_SIZE. Returns the provider's
 * own status. Null: code and text must not be null. */
RM_API uint32_t MAL_get_last_status(uint32_t* code, char* text);
/* Puts the last status into the trace when a provider status is a failure, and returns that status. */
RM_API uint32_t MAL_ProcessZARIStatus(uint32_t status);

/* For callers whose sequence of calls must not interleave with another's; the layer itself never enters. Not
 * recursive. They return what the mutex call returned. */
RM_API uint32_t MAL_EnterCriticalSection(void);
RM_API uint32_t MAL_LeaveCriticalSection(void);

/* Sets how much the provider logs. */
RM_API RM_STATUS MAL_SetZariDebugLevel(uint32_t level);
