// The sections that show an adapter's data as it is, with a reading beside it: transceiver and configuration regions.

#include <hbarm/config_regions.h>
#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hbarm/transceiver.h>

#include <algorithm>
#include <array>

#include "base/bytes.h"
#include "base/text.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/sections/section.h"

namespace hbarm {
namespace {

constexpr char kRegionLegend[] = "Config Region Data";

/// Every other region is reserved.
constexpr std::pair<uint32_t, const char*> kRegionPurposes[] = {
    {0, "Non-volatile Params"},
    {4, "Wake-up Params"},
    {5, "PCI Config, Default"},
    {6, "PCI Config, Alternate 1"},
    {7, "PCI Config, Alternate 2"},
    {8, "Boot Params, x86, Basic"},
    {9, "Boot Params, x86, Extended"},
    {10, "Boot Params, EFI"},
    {14, "VPD"},
    {15, "Diagnostic Trace"},
    {17, "Physical Environment NV Params"},
    {21, "Saved Wakeup Params"},
    {32, "IEEE Address"},
};

std::array<char, 64> regionName(uint32_t region) {
  const char* purpose = "reserved";
  for (const auto& row : kRegionPurposes) {
    if (row.first == region) purpose = row.second;
  }
  std::array<char, 64> name{};
  formatInto(name, "Config Region %u: %s", region, purpose);
  return name;
}

void putVendor(FILE* text, const RM_LMSD_SUMMARY& module) {
  std::fprintf(text, " VendorName:    %.18s\n VendorOui:     %02x-%02x-%02x\n", module.VendorName, module.VendorOui[0],
               module.VendorOui[1], module.VendorOui[2]);
  std::fprintf(text, " VendorPN:      %.18s\n VendorRev:     %.6s\n VendorSN:      %.18s\n DateCode:      %.16s\n\n",
               module.VendorPN, module.VendorRev, module.VendorSN, module.DateCode);
}

void putIdentifiers(FILE* text, const RM_LMSD_SUMMARY& module) {
  std::fprintf(text, " Identifier:    %xh\n ExtIdentifier: %xh\n Connector:     %xh\n Wavelength:    %d nm\n\n",
               module.Identifier, module.ExtIdentifier, module.Connector, module.Wavelength);
}

void putReadings(FILE* text, const RM_LMSD_SUMMARY& module) {
  std::fprintf(text, " Temperature:   %6.2f C\n Vcc:           %6.2f V\n TxBiasCurrent: %6.2f mA\n", module.Temperature,
               module.Vcc, module.TxBiasCurrent);
  std::fprintf(text, " TxPower:       %6.2f mW\n RxPower:       %6.2f mW\n\n", module.TxPower, module.RxPower);
}

enum VpdTag : uint8_t { kIdentifierString = 0x82, kReadOnlyResource = 0x90, kReadWriteResource = 0x91 };

/// A length that runs past the region gives what is left of it.
Bytes takeAtMost(ByteReader& in, size_t size) { return in.take(std::min(size, in.remaining())); }

std::string_view asText(Bytes bytes) { return ByteReader(bytes).text(bytes.size()); }

struct VpdField {
  std::array<char, 3> keyword{};
  Bytes data;
};

VpdField takeField(ByteReader& in) {
  VpdField field;
  copyBytes(mutableBytesOf(field.keyword), in.take(2));
  field.data = takeAtMost(in, in.u8());
  return field;
}

void addReadOnlyFields(Section& section, ByteReader fields) {
  for (VpdField field = takeField(fields); fields.ok(); field = takeField(fields)) {
    if (textOf(field.keyword).empty() || textOf(field.keyword) == "RV") return;
    section.line(field.keyword.data(), asText(field.data));
  }
}

void addVpdResources(Section& section, ByteReader vpd) {
  for (;;) {
    const uint8_t tag = vpd.u8();
    const uint16_t length = vpd.le16();
    if (!vpd.ok()) return;
    if (tag == kIdentifierString) {
      const std::string_view name = asText(takeAtMost(vpd, length));
      section.add("Name: %.*s", static_cast<int>(name.size()), name.data());
    } else if (tag == kReadOnlyResource) {
      addReadOnlyFields(section, vpd);
      vpd.skip(length);
    } else if (tag == kReadWriteResource) {
      const VpdField field = takeField(vpd);
      if (vpd.ok()) section.line(field.keyword.data(), "");
      for (const uint8_t byte : field.data) section.add("%02x ", byte);
    } else {
      return;
    }
  }
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_Lmsd(uint32_t board, const void* /*unused*/, FILE* text) {
  traceText(LogBit::Dumps, "\nEPT: Dump_Lmsd: Board=%x", board);
  RM_SFF_DATA module{};
  if (const RM_STATUS status = BFS_ReadLmsd(board, module.pageA0, module.pageA2, &module.summary)) return status;
  if (text == nullptr) return RM_STATUS_ERROR_DUMP_FAILED;
  const auto list = [text](const uint8_t* page, const char* legend) {
    Dump_DumpBufferToTxtFile_Byte_Ascii(text, page, RM_SFF_PAGE_SIZE, "HBA Information", legend);
  };
  const RM_LMSD_SUMMARY& summary = module.summary;
  if (summary.pageA0Valid != 0) list(module.pageA0, "Link Module Serial Data: Page A0");
  if (summary.diagValid != 0) list(module.pageA2, "Link Module Serial Data: Page A2");
  if (summary.vendorValid != 0) putVendor(text, summary);
  if (summary.pageA0Valid != 0) putIdentifiers(text, summary);
  if (summary.diagValid != 0) putReadings(text, summary);
  std::fflush(text);
  return RM_STATUS_OK;
}

RM_STATUS Dump_ConfigRegions(uint32_t board, FILE* text, FILE* dmp) {
  traceDumpEntry();
  if (debugging(DebugBit::SkipRegionDump)) return RM_STATUS_OK;
  RM_STATUS status = RM_STATUS_OK;
  for (uint32_t region = 0; region <= RM_REGION_LAST; ++region) {
    status = Dump_ConfigRegion(board, text, dmp, region, regionName(region).data(), 0);
  }
  return status;
}

RM_STATUS Dump_ConfigRegion(uint32_t board, FILE* text, FILE* dmp, uint32_t region, const char* name, uint32_t swap) {
  constexpr uint32_t kWordsInLine = 8;
  Section listing(kRegionLegend, name);
  traceText(LogBit::Dumps, ": Board=%d, Region=%d", board, region);
  std::array<uint32_t, RM_REGION_MAX_TRANSFER / sizeof(uint32_t)> words{};
  uint32_t length = sizeof words;
  if (const RM_STATUS status = BFS_ReadConfigRegion(board, region, sizeof words, &length, words.data())) return status;
  traceText(LogBit::Dumps, "\n RetByteCount=%x", length);
  length = std::min<uint32_t>(length, sizeof words);

  for (uint32_t index = 0; index < length / sizeof(uint32_t); ++index) {
    listing.add("%s%08x, ", index != 0 && index % kWordsInLine == 0 ? "\n " : "", words[index]);
  }
  listing.write(text);
  const RM_STATUS status =
      Dump_WriteHostBlockToDmpFile(dmp, words.data(), length, kSectionConfigRegion, kRegionLegend, name, swap);
  if (region == RM_REGION_WAKEUP) return Dump_ConfigRegion_4_Decoded(text, name, words.data(), sizeof words);
  if (region == RM_REGION_VPD) return Dump_ConfigRegion_14_Decoded(text, name, words.data(), length);
  return status;
}

RM_STATUS Dump_ConfigRegion_4_Decoded(FILE* text, const char* /*name*/, const void* region, uint32_t /*byteCount*/) {
  const auto legend = regionName(RM_REGION_WAKEUP);
  Section section(kRegionLegend, legend.data());
  ByteReader wakeup(bytesAt(region, RM_REGION_WAKEUP_SIZE));
  const auto addProgram = [&](const char* label) {
    const auto id = wakeup.read<std::array<uint32_t, 2>>();
    section.line(label, "").add("%08x %08x", id[0], id[1]);
  };
  addProgram("Initial Load");
  section.line("Flags       ", "").add("%08x", wakeup.le32());
  for (const char* label :
       {"Boot Bios ID", "SLI-1 ID    ", "SLI-2 ID    ", "SLI-3 ID    ", "SLI-4 ID    ", "E-Rom ID    "}) {
    addProgram(label);
  }
  return section.write(text);
}

RM_STATUS Dump_ConfigRegion_14_Decoded(FILE* text, const char* /*name*/, const void* region, uint32_t byteCount) {
  const auto legend = regionName(RM_REGION_VPD);
  Section section(kRegionLegend, legend.data());
  const Bytes vpd = bytesAt(region, byteCount);
  if (ByteReader(vpd).u8() == kIdentifierString) {
    addVpdResources(section, ByteReader(vpd));
  } else {
    section.add("Bad VPD Data");
  }
  return section.write(text);
}
