#include "api/transceiver/module_summary.h"

#include "base/text.h"

namespace hbarm {
namespace {

/// Some SFPs repeat their vendor's texts in the user area of page A2.
constexpr VendorLayout kSfpVendorCopy{{128, 16}, 144, {147, 16}, {163, 4}, {167, 16}, {183, 6}};

bool isPrintable(const ModulePage& page, TextField field) {
  return std::ranges::all_of(Bytes(page.bytes).subspan(field.at, field.length),
                             [](uint8_t byte) { return byte >= ' ' && byte <= '~'; });
}

uint16_t numberAt(const ModulePage& page, size_t offset) { return ByteReader(page.bytes, offset).read<uint16_t>(); }

void decodeIdentity(const ModulePage& a0, const ModuleLayout& layout, RM_LMSD_SUMMARY& summary) {
  ByteReader identity(a0.bytes, layout.identifierAt);
  summary.Identifier = identity.u8();
  summary.ExtIdentifier = identity.u8();
  summary.Connector = identity.u8();
  summary.Wavelength = numberAt(a0, layout.wavelengthAt) / layout.unitsPerNanometre;
  if (layout.speedAt) summary.fcSpeed = a0.bytes[*layout.speedAt];
}

/// The units are 1/256 degree, 100 microvolts, 2 microamperes and 0.1 microwatt.
void decodeReadings(const ModulePage& page, const ModuleLayout& layout, RM_LMSD_SUMMARY& summary) {
  const auto reading = [&page](size_t offset) { return static_cast<float>(numberAt(page, offset)); };
  const auto milliwatts = [&reading](size_t offset) { return reading(offset) * 0.1F / 1000; };
  summary.Temperature = static_cast<float>(static_cast<int16_t>(numberAt(page, layout.temperatureAt))) / 256;
  summary.Vcc = reading(layout.vccAt) * 100 / 1'000'000;
  summary.TxBiasCurrent = reading(layout.txBiasAt) * 2 / 1000;
  if (layout.txPowerAt) summary.TxPower = milliwatts(*layout.txPowerAt);
  summary.RxPower = milliwatts(layout.rxPowerAt);
}

void decodeVendor(const ModulePage& page, const VendorLayout& layout, RM_LMSD_SUMMARY& summary) {
  const auto text = [&page](TextField field) { return ByteReader(page.bytes, field.at).text(field.length); };
  summary.vendorValid = 1;
  copyText(summary.VendorName, text(layout.name));
  copyBytes(summary.VendorOui, Bytes(page.bytes).subspan(layout.ouiAt));
  copyText(summary.VendorPN, text(layout.partNumber));
  copyText(summary.VendorRev, text(layout.revision));
  copyText(summary.VendorSN, text(layout.serialNumber));
  copyText(summary.DateCode, text(layout.dateCode));
}

}  // namespace

bool hasPlausibleTexts(const ModulePage& a0, bool qsfp) {
  const VendorLayout& vendor = (qsfp ? kQsfp : kSfp).vendor;
  const std::array fields{vendor.name, vendor.partNumber, vendor.revision, vendor.serialNumber};
  return std::ranges::count_if(fields, [&a0](TextField field) { return !isPrintable(a0, field); }) <= 1;
}

void summarise(const ModulePage& a0, const ModulePage& a2, bool qsfp, RM_LMSD_SUMMARY& summary) {
  const ModuleLayout& layout = qsfp ? kQsfp : kSfp;
  const ModulePage& readings = qsfp ? a0 : a2;
  summary.isQsfp = qsfp;

  summary.pageA0Valid = a0.isRead();
  if (a0.isRead()) decodeIdentity(a0, layout, summary);

  summary.diagValid = readings.isRead() && (a0.bytes[layout.monitoringAt] & layout.monitoringBit) != 0;
  if (readings.isRead()) decodeReadings(readings, layout, summary);

  summary.vendorValid = 0;
  if (a0.isRead()) {
    decodeVendor(a0, layout.vendor, summary);
  } else if (!qsfp && a2.isRead() && isPrintable(a2, kSfpVendorCopy.name)) {
    decodeVendor(a2, kSfpVendorCopy, summary);
  }
}

}  // namespace hbarm
