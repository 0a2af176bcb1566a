#include <hbarm/key_manager.h>

const char* LRM_GetCvnSecErrorString(char* /*unusedText*/, uint32_t /*unusedSize*/) {
  return CRM_GetCvnSecErrorString();
}

RM_STATUS LRM_ListEAdapters(uint32_t* count, RM_ENCRYPTION_ADAPTER* adapters) {
  return CRM_ListEAdapters(count, adapters);
}

RM_STATUS LRM_SetSoftwareEncryption(const char* adapter, uint32_t enable) {
  return CRM_SetSoftwareEncryption(adapter, enable);
}

RM_STATUS LRM_ListELuns(uint32_t* count, RM_ELUN_NAME* luns) { return CRM_ListELuns(count, luns); }

RM_STATUS LRM_ProvisionELun(const char* lun) { return CRM_ProvisionELun(lun); }

RM_STATUS LRM_UnprovisionELun(const char* lun) { return CRM_UnprovisionELun(lun); }

RM_STATUS LRM_ShredELun(const char* lun) { return CRM_ShredELun(lun); }

RM_STATUS LRM_AssociateELun(const char* lun, const char* association) { return CRM_AssociateELun(lun, association); }

RM_STATUS LRM_ExportELunAssociation(const char* lun, const char* destination) {
  return CRM_ExportELunAssociation(lun, destination);
}

RM_STATUS LRM_GetELunInformation(const char* lun, RM_ELUN_INFORMATION* information) {
  return CRM_GetELunInformation(lun, information);
}

RM_STATUS LRM_StartELunMigration(const char* lun) { return CRM_StartELunMigration(lun); }

RM_STATUS LRM_PauseELunMigration(const char* lun) { return CRM_PauseELunMigration(lun); }

RM_STATUS LRM_ResumeELunMigration(const char* lun) { return CRM_ResumeELunMigration(lun); }

RM_STATUS LRM_StopELunMigration(const char* lun) { return CRM_StopELunMigration(lun); }

RM_STATUS LRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_ELUN_MIGRATION_STATUS* migrations) {
  return CRM_GetELunMigrationStatus(lun, count, migrations);
}

RM_STATUS LRM_GetCryptoParams(uint32_t* mode) { return CRM_GetCryptoParams(mode); }

RM_STATUS LRM_SetCryptoParams(uint32_t mode) { return CRM_SetCryptoParams(mode); }

RM_STATUS LRM_ListCryptoParams(uint32_t* count, uint32_t* modes) { return CRM_ListCryptoParams(count, modes); }

RM_STATUS LRM_ListKeyManagerClients(uint32_t* count, RM_KEY_MANAGER_CLIENT* clients) {
  return CRM_ListKeyManagerClients(count, clients);
}

RM_STATUS LRM_SelectKeyManagerClient(const char* client) { return CRM_SelectKeyManagerClient(client); }

RM_STATUS LRM_GetSelectedKeyManagerClient(char client[RM_KEY_MANAGER_TEXT_SIZE]) {
  return CRM_GetSelectedKeyManagerClient(client);
}

RM_STATUS LRM_ConfigureKeyManagerClient(const char* configuration) {
  return CRM_ConfigureKeyManagerClient(configuration);
}

RM_STATUS LRM_GetKeyManagerClientParamsFile(const char* file) { return CRM_GetKeyManagerClientParamsFile(file); }

RM_STATUS LRM_InitializeKeyManagerClient() { return CRM_InitializeKeyManagerClient(); }

RM_STATUS LRM_GetKeyManagerVersion(char version[RM_KEY_MANAGER_TEXT_SIZE]) { return CRM_GetKeyManagerVersion(version); }

RM_STATUS LRM_GetCvnSecInfo(char text[RM_CVNSEC_INFO_SIZE], uint32_t words[3]) {
  return CRM_GetCvnSecInfo(text, words);
}

RM_STATUS LRM_ApplyPolicy(const char* policy) { return CRM_ApplyPolicy(policy); }

RM_STATUS LRM_GetPolicyFile(const char* file) { return CRM_GetPolicyFile(file); }

RM_STATUS LRM_CreateServerKey(uint32_t bits, char name[RM_SERVER_KEY_NAME_SIZE]) {
  return CRM_CreateServerKey(bits, name);
}

RM_STATUS LRM_InstallServerKeys(const char* keys) { return CRM_InstallServerKeys(keys); }

RM_STATUS LRM_ListServerKeys(uint32_t* count, RM_SERVER_KEY* keys) { return CRM_ListServerKeys(count, keys); }

RM_STATUS LRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_SERVER_KEY_ATTRIBUTE* attributes) {
  return CRM_ListServerKeyAttributes(key, count, attributes);
}
