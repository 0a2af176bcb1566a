#include "diag/dump/sections/section.h"

#include <hbarm/dump_writers.h>

#include <cstdarg>

#include "base/text.h"
#include "diag/dump/dump_type.h"

namespace hbarm {

Section::Section(const char* legend1, const char* legend2, const char* writer) : legend1_(legend1), legend2_(legend2) {
  traceDumpEntry(writer);
}

Section& Section::line(const char* label, std::string_view value) {
  return add("%s%s: %.*s", body_.empty() ? "" : "\n ", label, static_cast<int>(value.size()),
             value.empty() ? "" : value.data());
}

Section& Section::add(const char* format, ...) {
  va_list values;
  va_start(values, format);
  try {
    body_ += vformatText(format, values);
  } catch (const std::exception&) {
    whole_ = false;
  }
  va_end(values);
  return *this;
}

RM_STATUS Section::write(FILE* text) const {
  if (!whole_) return RM_STATUS_ERROR_MALLOC;
  traceText(LogBit::Dumps, "\n %s", body_.c_str());
  return Dump_WriteStringToTxtFile(text, body_.c_str(), legend1_, legend2_);
}

RM_STATUS Section::write(FILE* text, FILE* dmp, SectionId id) const {
  const RM_STATUS status = write(text);
  if (!whole_ || dmp == nullptr || gDumpType == DumpType::Temperature) return status;
  return Dump_WriteStringToDmpFile(dmp, body_.c_str(), id, legend1_, legend2_);
}

}  // namespace hbarm
