/* LUN encryption, carried out by the key-manager client library. Call from one thread at a time.
 *
 * Every buffer is the caller's. A list call takes its capacity in `count` and writes the number of entries there; when
 * that is too small it gives RM_STATUS_ERROR_MORE_DATA and the number needed. Every operation may give:
 *   RM_STATUS_ERROR_CVNSEC_NOT_LOADED  the library is not loaded, or lacks the operation;
 *   RM_STATUS_ERROR_INVALID_VALUE      an argument is missing, empty, too long or out of range;
 *   RM_STATUS_ERROR_CVNSEC_FAILED      the library failed; LRM_GetCvnSecErrorString says why.
 * After such a failure every operation returns the library's own status until it is loaded anew. After a list that was
 * too small the same holds for all but the list calls, until one of them succeeds.
 *
 * Each operation has two names, LRM_ and CRM_, which behave alike. */
#pragma once

#include <hbarm/types.h>

#define RM_ELUN_NAME_SIZE 128
#define RM_KEY_MANAGER_TEXT_SIZE 80
#define RM_SERVER_KEY_NAME_SIZE 1024
#define RM_CVNSEC_INFO_SIZE 268

typedef struct RM_ENCRYPTION_ADAPTER {
  char name[1024];
  uint32_t value;
  char text[256];
} RM_ENCRYPTION_ADAPTER;
static_assert(sizeof(RM_ENCRYPTION_ADAPTER) == 1284, "RM_ENCRYPTION_ADAPTER");

typedef struct RM_ELUN_NAME {
  char name[RM_ELUN_NAME_SIZE];
} RM_ELUN_NAME;

typedef struct RM_KEY_MANAGER_CLIENT {
  char name[RM_KEY_MANAGER_TEXT_SIZE];
} RM_KEY_MANAGER_CLIENT;

typedef struct RM_SERVER_KEY {
  uint32_t unused;
  char name[RM_SERVER_KEY_NAME_SIZE];
} RM_SERVER_KEY;
static_assert(sizeof(RM_SERVER_KEY) == 1028, "RM_SERVER_KEY");

typedef struct RM_SERVER_KEY_ATTRIBUTE {
  uint32_t unused0;
  char name[64];
  uint32_t unused1;
  char value[448];
} RM_SERVER_KEY_ATTRIBUTE;
static_assert(sizeof(RM_SERVER_KEY_ATTRIBUTE) == 520, "RM_SERVER_KEY_ATTRIBUTE");

/* The key manager defines what the numbers in the following records mean. */
typedef struct RM_ELUN_EXTENT {
  uint64_t words[2];
  char name[RM_ELUN_NAME_SIZE];
} RM_ELUN_EXTENT;
static_assert(sizeof(RM_ELUN_EXTENT) == 144, "RM_ELUN_EXTENT");

typedef struct RM_ELUN_INFORMATION {
  uint32_t length;
  char text[256];
  uint32_t words[8];
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  RM_ELUN_EXTENT entries[];
  HLK_CXX_EXTENSION_END
} RM_ELUN_INFORMATION;
static_assert(offsetof(RM_ELUN_INFORMATION, entries) == 296, "RM_ELUN_INFORMATION");

typedef struct RM_ELUN_MIGRATION_STATUS {
  char name[RM_ELUN_NAME_SIZE];
  uint32_t firstStatus[2];
  uint64_t counters[2];
  uint32_t lastStatus[2];
  uint16_t timeStamps[2][4]; /* packed, as the key manager gives them */
} RM_ELUN_MIGRATION_STATUS;
static_assert(sizeof(RM_ELUN_MIGRATION_STATUS) == 176, "RM_ELUN_MIGRATION_STATUS");

/* Loads and initialises the library. RM_STATUS_ERROR when it cannot be opened; a failed initialisation shows only in
 * the operations that follow. */
RM_API RM_STATUS RM_LoadCvnSecLibrary(void);

/* Closes and unloads it. */
RM_API RM_STATUS RM_CloseCvnSecLibrary(void);

/* The text of the library's last status, valid until the library is closed. The two arguments are not used.
 * Null: unusedText may be null. */
RM_API const char* LRM_GetCvnSecErrorString(char* unusedText, uint32_t unusedSize);
RM_API const char* CRM_GetCvnSecErrorString(void);

/* --- Adapters --- */

/* The adapters that can encrypt. Null: count and adapters give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListEAdapters(uint32_t* count, RM_ENCRYPTION_ADAPTER* adapters);
RM_API RM_STATUS CRM_ListEAdapters(uint32_t* count, RM_ENCRYPTION_ADAPTER* adapters);

/* Switches encryption in software on (1) or off (0). Null: adapter gives 21. */
RM_API RM_STATUS LRM_SetSoftwareEncryption(const char* adapter, uint32_t enable);
RM_API RM_STATUS CRM_SetSoftwareEncryption(const char* adapter, uint32_t enable);

/* --- Encrypted LUNs --- */

/* The encrypted LUNs that are available. Null: count and luns give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListELuns(uint32_t* count, RM_ELUN_NAME* luns);
RM_API RM_STATUS CRM_ListELuns(uint32_t* count, RM_ELUN_NAME* luns);

/* Makes a LUN an encrypted one. Null: lun gives 21. */
RM_API RM_STATUS LRM_ProvisionELun(const char* lun);
RM_API RM_STATUS CRM_ProvisionELun(const char* lun);

/* Makes it a plain LUN again. Null: lun gives 21. */
RM_API RM_STATUS LRM_UnprovisionELun(const char* lun);
RM_API RM_STATUS CRM_UnprovisionELun(const char* lun);

/* Destroys a LUN's key, and with it the data. Null: lun gives 21. */
RM_API RM_STATUS LRM_ShredELun(const char* lun);
RM_API RM_STATUS CRM_ShredELun(const char* lun);

/* Takes an exported association in; `lun` may be null or empty. Null: association gives 21; lun may be null. */
RM_API RM_STATUS LRM_AssociateELun(const char* lun, const char* association);
RM_API RM_STATUS CRM_AssociateELun(const char* lun, const char* association);

/* Gives a LUN's association out. Null: lun and destination give 21. */
RM_API RM_STATUS LRM_ExportELunAssociation(const char* lun, const char* destination);
RM_API RM_STATUS CRM_ExportELunAssociation(const char* lun, const char* destination);

/* Describes a LUN. The record's count works as a list's does. Null: lun and information give 21. */
RM_API RM_STATUS LRM_GetELunInformation(const char* lun, RM_ELUN_INFORMATION* information);
RM_API RM_STATUS CRM_GetELunInformation(const char* lun, RM_ELUN_INFORMATION* information);

/* --- Migrations --- */

/* Begins to encrypt a LUN's data. Null: lun gives 21. */
RM_API RM_STATUS LRM_StartELunMigration(const char* lun);
RM_API RM_STATUS CRM_StartELunMigration(const char* lun);

/* Suspends that. Null: lun gives 21. */
RM_API RM_STATUS LRM_PauseELunMigration(const char* lun);
RM_API RM_STATUS CRM_PauseELunMigration(const char* lun);

/* Goes on after a pause. Null: lun gives 21. */
RM_API RM_STATUS LRM_ResumeELunMigration(const char* lun);
RM_API RM_STATUS CRM_ResumeELunMigration(const char* lun);

/* Gives it up. Null: lun gives 21. */
RM_API RM_STATUS LRM_StopELunMigration(const char* lun);
RM_API RM_STATUS CRM_StopELunMigration(const char* lun);

/* The progress of one LUN, or of all when `lun` is null or empty.
 * Null: count and migrations give 21; lun may be null. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_ELUN_MIGRATION_STATUS* migrations);
RM_API RM_STATUS CRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_ELUN_MIGRATION_STATUS* migrations);

/* --- Crypto modes, 0 to 12. Modes 3, 4 and 9 to 12 read back as 1, 2 and 5 to 8. --- */

/* RM_STATUS_ERROR_INTERNAL_CALL when the library uses a mode that has no number. Null: mode gives 21. */
RM_API RM_STATUS LRM_GetCryptoParams(uint32_t* mode);
RM_API RM_STATUS CRM_GetCryptoParams(uint32_t* mode);

/* Chooses the mode. */
RM_API RM_STATUS LRM_SetCryptoParams(uint32_t mode);
RM_API RM_STATUS CRM_SetCryptoParams(uint32_t mode);

/* The supported modes. The element of one without a number is left alone.
 * Null: count and modes give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListCryptoParams(uint32_t* count, uint32_t* modes);
RM_API RM_STATUS CRM_ListCryptoParams(uint32_t* count, uint32_t* modes);

/* --- The key-manager client --- */

/* The clients to choose from. Null: count and clients give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListKeyManagerClients(uint32_t* count, RM_KEY_MANAGER_CLIENT* clients);
RM_API RM_STATUS CRM_ListKeyManagerClients(uint32_t* count, RM_KEY_MANAGER_CLIENT* clients);

/* Chooses one. Null: client gives 21. */
RM_API RM_STATUS LRM_SelectKeyManagerClient(const char* client);
RM_API RM_STATUS CRM_SelectKeyManagerClient(const char* client);

/* The chosen one. Null: client gives 21. */
RM_API RM_STATUS LRM_GetSelectedKeyManagerClient(char client[RM_KEY_MANAGER_TEXT_SIZE]);
RM_API RM_STATUS CRM_GetSelectedKeyManagerClient(char client[RM_KEY_MANAGER_TEXT_SIZE]);

/* Hands the client its configuration. Null: configuration gives 21. */
RM_API RM_STATUS LRM_ConfigureKeyManagerClient(const char* configuration);
RM_API RM_STATUS CRM_ConfigureKeyManagerClient(const char* configuration);

/* Has the client's parameters written to a file. Null: file gives 21. */
RM_API RM_STATUS LRM_GetKeyManagerClientParamsFile(const char* file);
RM_API RM_STATUS CRM_GetKeyManagerClientParamsFile(const char* file);

/* Starts the client. */
RM_API RM_STATUS LRM_InitializeKeyManagerClient(void);
RM_API RM_STATUS CRM_InitializeKeyManagerClient(void);

/* The key manager's version. Null: version gives 21. */
RM_API RM_STATUS LRM_GetKeyManagerVersion(char version[RM_KEY_MANAGER_TEXT_SIZE]);
RM_API RM_STATUS CRM_GetKeyManagerVersion(char version[RM_KEY_MANAGER_TEXT_SIZE]);

/* The library's description of itself. Null: text and words give 21. */
RM_API RM_STATUS LRM_GetCvnSecInfo(char text[RM_CVNSEC_INFO_SIZE], uint32_t words[3]);
RM_API RM_STATUS CRM_GetCvnSecInfo(char text[RM_CVNSEC_INFO_SIZE], uint32_t words[3]);

/* --- Policies and keys --- */

/* Puts a policy in force. Null: policy gives 21. */
RM_API RM_STATUS LRM_ApplyPolicy(const char* policy);
RM_API RM_STATUS CRM_ApplyPolicy(const char* policy);

/* Has the policies in force written to a file. Null: file gives 21. */
RM_API RM_STATUS LRM_GetPolicyFile(const char* file);
RM_API RM_STATUS CRM_GetPolicyFile(const char* file);

/* Creates a key of 128, 256 or 512 bits and gives its name. Null: name gives 21. */
RM_API RM_STATUS LRM_CreateServerKey(uint32_t bits, char name[RM_SERVER_KEY_NAME_SIZE]);
RM_API RM_STATUS CRM_CreateServerKey(uint32_t bits, char name[RM_SERVER_KEY_NAME_SIZE]);

/* Installs keys that were made elsewhere. Null: keys gives 21. */
RM_API RM_STATUS LRM_InstallServerKeys(const char* keys);
RM_API RM_STATUS CRM_InstallServerKeys(const char* keys);

/* The keys that the server holds. Null: count and keys give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListServerKeys(uint32_t* count, RM_SERVER_KEY* keys);
RM_API RM_STATUS CRM_ListServerKeys(uint32_t* count, RM_SERVER_KEY* keys);

/* The attributes of one. Null: key, count and attributes give 21. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_SERVER_KEY_ATTRIBUTE* attributes);
RM_API RM_STATUS CRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_SERVER_KEY_ATTRIBUTE* attributes);
