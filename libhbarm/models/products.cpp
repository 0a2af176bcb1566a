// The maker's product list. These rows are placeholders of the right shape: an owner replaces them here.
#include "models/model_rows.h"
#include "platform/maker_ids.h"
#include "runtime/identity/families.h"

namespace hbarm {
namespace {

using namespace device;
using namespace maker;

constexpr char kVellorFcoeFamily[] = "Vorkad Vellor FCoE Initiator";
constexpr char kVellorIscsiFamily[] = "Vorkad Vellor iSCSI Initiator";
constexpr char kVellorNicFamily[] = "Vorkad Vellor NIC";

constexpr ModelRow kVellorRows[] = {
    {{kVellorFcoe, kVendorId, kVendorId, 0xE810},
     {"VKV402C", kVellorFcoeFamily, "Vorkad VKV402C 40Gb 2-Port Converged Adapter, FCoE Initiator"}},
    {{kVellorIscsi, kVendorId, kVendorId, 0xE810},
     {"VKV402C", kVellorIscsiFamily, "Vorkad VKV402C 40Gb 2-Port Converged Adapter, iSCSI Initiator"}},
    {{kVellorNic, kVendorId, kVendorId, 0xE810},
     {"VKV402C", kVellorNicFamily, "Vorkad VKV402C 40Gb 2-Port Converged Adapter, NIC"}},
    {{kVellorNic, kVendorId, kOemA, 0x4810},
     {"VKV402C-A", kVellorNicFamily, "VKV402C-A 40Gb 2-Port Server Adapter, NIC"}},
    {{kVellorFcoe}, {"VKV40x", kVellorFcoeFamily, "Vorkad VKV40x Converged Adapter, FCoE Initiator"}},
    {{kVellorIscsi}, {"VKV40x", kVellorIscsiFamily, "Vorkad VKV40x Converged Adapter, iSCSI Initiator"}},
    {{kVellorNic}, {"VKV40x", kVellorNicFamily, "Vorkad VKV40x Converged Adapter, NIC"}},
    {{}, {"VKV40x", "Vorkad Vellor", "Vorkad VKV40x Converged Adapter"}},
};

constexpr char kQuessaFcoeFamily[] = "Vorkad Quessa FCoE Initiator";
constexpr char kQuessaIscsiFamily[] = "Vorkad Quessa iSCSI Initiator";
constexpr char kQuessaNicFamily[] = "Vorkad Quessa NIC";

constexpr ModelRow kQuessaRows[] = {
    {{kQuessaFcoe, kSecondVendorId, kVendorId, 0xE710},
     {"VKQ102C", kQuessaFcoeFamily, "Vorkad VKQ102C 10Gb 2-Port Converged Adapter, FCoE Initiator"}},
    {{kQuessaIscsi, kSecondVendorId, kVendorId, 0xE710},
     {"VKQ102C", kQuessaIscsiFamily, "Vorkad VKQ102C 10Gb 2-Port Converged Adapter, iSCSI Initiator"}},
    {{kQuessaNic, kSecondVendorId, kVendorId, 0xE710},
     {"VKQ102C", kQuessaNicFamily, "Vorkad VKQ102C 10Gb 2-Port Converged Adapter, NIC"}},
    {{kQuessaNic, kSecondVendorId, kOemB, 0x4710},
     {"VKQ102C-B", kQuessaNicFamily, "VKQ102C-B 10Gb 2-Port Server Adapter, NIC"}},
    {{kQuessaFcoe}, {"VKQ10x", kQuessaFcoeFamily, "Vorkad VKQ10x Converged Adapter, FCoE Initiator"}},
    {{kQuessaIscsi}, {"VKQ10x", kQuessaIscsiFamily, "Vorkad VKQ10x Converged Adapter, iSCSI Initiator"}},
    {{kQuessaNic}, {"VKQ10x", kQuessaNicFamily, "Vorkad VKQ10x Converged Adapter, NIC"}},
    {{}, {"VKQ10x", "Vorkad Quessa", "Vorkad VKQ10x Converged Adapter"}},
};

constexpr char kDravonFcoeFamily[] = "Vorkad Dravon FCoE Initiator";
constexpr char kDravonIscsiFamily[] = "Vorkad Dravon iSCSI Initiator";
constexpr char kDravonNicFamily[] = "Vorkad Dravon NIC";

constexpr ModelRow kDravonRows[] = {
    {{kDravonFcoe, kSecondVendorId, kVendorId, 0xE610},
     {"VKD102C", kDravonFcoeFamily, "Vorkad VKD102C 10Gb 2-Port Converged Adapter, FCoE Initiator"}},
    {{kDravonIscsi, kSecondVendorId, kVendorId, 0xE610},
     {"VKD102C", kDravonIscsiFamily, "Vorkad VKD102C 10Gb 2-Port Converged Adapter, iSCSI Initiator"}},
    {{kDravonNic, kSecondVendorId, kVendorId, 0xE610},
     {"VKD102C", kDravonNicFamily, "Vorkad VKD102C 10Gb 2-Port Converged Adapter, NIC"}},
    {{kDravonNic, kSecondVendorId, kOemC, 0x4610},
     {"VKD102C-C", kDravonNicFamily, "VKD102C-C 10Gb 2-Port Server Adapter, NIC"}},
    {{kDravonFcoe}, {"VKD10x", kDravonFcoeFamily, "Vorkad VKD10x Converged Adapter, FCoE Initiator"}},
    {{kDravonIscsi}, {"VKD10x", kDravonIscsiFamily, "Vorkad VKD10x Converged Adapter, iSCSI Initiator"}},
    {{kDravonNic}, {"VKD10x", kDravonNicFamily, "Vorkad VKD10x Converged Adapter, NIC"}},
    {{}, {"VKD10x", "Vorkad Dravon", "Vorkad VKD10x Converged Adapter"}},
};

constexpr char kBrevikG6Family[] = "Vorkad Brevik G6 Fibre Channel";

constexpr ModelRow kBrevikG6Rows[] = {
    {{kBrevikG6, kVendorId, kVendorId, 0xE300},
     {"VKB322", kBrevikG6Family, "Vorkad VKB322 32Gb 2-Port Fibre Channel Adapter", "VKB322"}},
    {{kBrevikG6, kVendorId, kVendorId, 0xE3A1},
     {"VKB321", kBrevikG6Family, "Vorkad VKB321 32Gb 1-Port Fibre Channel Adapter", "VKB321"}},
    {{kBrevikG6, kVendorId, kOemD, 0x43A2},
     {"VKB322-D", kBrevikG6Family, "VKB322-D 32Gb 2-Port Fibre Channel Mezzanine Card", "VKB322"}},
    {{}, {"VKB32x", kBrevikG6Family, "Vorkad VKB32x 32Gb Fibre Channel Adapter", "VKB32x"}},
};

constexpr char kBrevikFcFamily[] = "Vorkad Brevik Fibre Channel";
constexpr char kBrevikCnaFamily[] = "Vorkad Brevik Converged";
constexpr ModelTexts kAnyBrevikFc{"VKB16x", kBrevikFcFamily, "Vorkad VKB16x 16Gb Fibre Channel Adapter", "VKB16x"};

constexpr ModelRow kBrevikRows[] = {
    {{kBrevikFc, kVendorId, kVendorId, 0xE200},
     {"VKB162", kBrevikFcFamily, "Vorkad VKB162 16Gb 2-Port Fibre Channel Adapter", "VKB162"}},
    {{kBrevikFc, kVendorId, kOemA, 0x8001},
     {"VKB162-A", kBrevikFcFamily, "VKB162-A 16Gb 2-Port Fibre Channel Mezzanine Card", "VKB162"}},
    {{kBrevikNic, kVendorId, kVendorId, 0xE260},
     {"VKB102C", kBrevikCnaFamily, "Vorkad VKB102C 10Gb 2-Port Converged Adapter, NIC", "VKB102C"}},
    {{kBrevikFcoe, kVendorId, kVendorId, 0xE260},
     {"VKB102C", kBrevikCnaFamily, "Vorkad VKB102C 10Gb 2-Port Converged Adapter, FCoE Initiator", "VKB102C"}},
    {{kBrevikFc}, kAnyBrevikFc},
    {{kBrevikNic}, {"VKB10x", kBrevikCnaFamily, "Vorkad VKB10x 10Gb FCoE Adapter", "VKB10x"}},
    {{}, kAnyBrevikFc},
};

constexpr char kUlmarFamily[] = "Vorkad Ulmar Fibre Channel";

constexpr ModelRow kUlmarRows[] = {
    {{kUlmar, kVendorId, kVendorId, 0xF100},
     {"VKU801", kUlmarFamily, "Vorkad VKU801 8Gb 1-Port Fibre Channel Adapter", "VKU801"},
     {"VKU802", kUlmarFamily, "Vorkad VKU802 8Gb 2-Port Fibre Channel Adapter", "VKU802"}},
    {{0xF111, kVendorId, kVendorId, 0xF111},
     {"VKU811", kUlmarFamily, "Vorkad VKU811 8Gb 1-Port Fibre Channel Adapter", "VKU811"},
     {"VKU812", kUlmarFamily, "Vorkad VKU812 8Gb 2-Port Fibre Channel Adapter", "VKU812"}},
    {{kUlmar, kVendorId, kVendorId, 0xF121},
     {"VKU804", kUlmarFamily, "Vorkad VKU804 8Gb 4-Port Fibre Channel Adapter", "VKU804"}},
    {{kUlmar, kVendorId, kOemB, 0x113C},
     {"VKU802-B", kUlmarFamily, "VKU802-B 8Gb 2-Port Fibre Channel Mezzanine Card", "VKU802"}},
    {{},
     {"VKU8x1", kUlmarFamily, "Vorkad VKU8x1 8Gb 1-Port Fibre Channel Adapter", "VKU8x1"},
     {"VKU8x2", kUlmarFamily, "Vorkad VKU8x2 8Gb 2-Port Fibre Channel Adapter", "VKU8x2"}},
};

constexpr char kFennixFamily[] = "Vorkad Fennix Fibre Channel";

constexpr ModelRow kFennixRows[] = {
    {{kFennix, kVendorId, kVendorId, 0xF400},
     {"VKF642", kFennixFamily, "Vorkad VKF642 64Gb 2-Port Fibre Channel Adapter", "VKF642"}},
    {{kFennix, kVendorId, kVendorId, 0xF4A4},
     {"VKF644", kFennixFamily, "Vorkad VKF644 64Gb 4-Port Fibre Channel Adapter", "VKF644"}},
    {{kFennix, kVendorId, kOemE, 0x44A2},
     {"VKF642-E", kFennixFamily, "VKF642-E 64Gb 2-Port Fibre Channel Adapter", "VKF642"}},
    {{}, {"VKF64x", kFennixFamily, "Vorkad VKF64x 64Gb Fibre Channel Adapter", "VKF64x"}},
};

}  // namespace

constinit const ModelFamily kVellorModels{isVellorBoard, kVellorRows, "VKV40"};
constinit const ModelFamily kQuessaModels{isQuessaBoard, kQuessaRows, "VKQ10"};
constinit const ModelFamily kDravonModels{isDravonBoard, kDravonRows, "VKD10"};
constinit const ModelFamily kBrevikG6Models{isBrevikG6Board, kBrevikG6Rows};
constinit const ModelFamily kBrevikModels{isBrevikBoard, kBrevikRows};
constinit const ModelFamily kUlmarModels{isUlmarBoard, kUlmarRows};
constinit const ModelFamily kFennixModels{isFennixBoard, kFennixRows};

}  // namespace hbarm
