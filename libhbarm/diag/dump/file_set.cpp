/*
 * Opens, ends and closes the group of files that make up one dump. DumpSet holds the streams and
 * calls the public Dump_ functions, which decide from the family, the text-only flag and the
 * thread's gDumpType which files exist. The text file comes first, because creating it settles the
 * base name that the others share. The same family and dump type must hold from creation to
 * closing, or the end marks and closes would not match the files opened.
 */
#include "diag/dump/file_set.h"

#include <hbarm/dump_writers.h>

#include <cerrno>
#include <initializer_list>

#include "base/file.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/names.h"
#include "diag/dump/records.h"

namespace hbarm {
namespace {

constexpr RM_STATUS kCannotCreate = RM_STATUS_ERROR_CREATE_DUMP_FILE;
constexpr char kEndLine[] = "Dump File End\n";

// Gives the caller a bare stream to close, or null. claimName reads errno right after a failure,
// so nothing that may change it belongs after the open.
FILE* openPart(const std::string& base, uint32_t kind, const char* mode) {
  const std::string path = base + std::string(extensionOf(kind));
  traceText(LogBit::Dumps, "\n  Path=%s", path.c_str());
  return openStream(path, mode).release();
}

/// Creating the text file claims the name. Stored dumps are collected faster than one a second, and the set before may
/// hold the only copy of one, so a name that is taken moves the stamp on.
FILE* claimName(const std::string& directory, const char* id, std::string& base) {
  for (std::time_t moment = time(nullptr);; ++moment) {
    base = dumpSetBase(directory, id, moment);
    // dumpSetBase puts the stamp after the last '_', so a base that ends in '_' has none. Moving
    // the moment on would give the same name forever; the file is therefore opened with "w", which
    // replaces an existing one, and the loop ends.
    const bool stamped = !base.ends_with('_');
    FILE* text = openPart(base, RM_DUMP_FILE_TXT, stamped ? "wx" : "w");
    // "wx" fails with EEXIST when the file exists, and just that failure tries the next second: if
    // the name for second 10 is taken, 11 is tried. Other errors return null at once.
    if (text != nullptr || !stamped || errno != EEXIST) return text;
  }
}

/// When the file cannot be opened, the ones opened before it are closed.
bool addPart(FILE** file, const std::string& base, uint32_t kind, std::initializer_list<FILE**> earlier) {
  // A missing place for a required file is a failure, but the earlier files stay open here.
  // DumpSet::create closes whatever it still holds.
  if (file == nullptr) return false;
  *file = openPart(base, kind, "wb");
  if (*file != nullptr) return true;
  for (FILE** other : earlier) {
    // Nulling the caller's pointer along with the close keeps DumpSet::close from closing the same
    // stream twice.
    if (other != nullptr) std::fclose(std::exchange(*other, nullptr));
  }
  return false;
}

}  // namespace

RM_STATUS DumpSet::create(const std::string& id, bool textOnly) {
  const RM_STATUS status = Dump_CreateDumpFiles(id.c_str(), &text, &dmp, &cee, &bin, family_, textOnly);
  if (status != RM_STATUS_OK) close();
  return status;
}

RM_STATUS DumpSet::finish() {
  // The end marks must be written while the streams are open. close() then nulls the pointers, so
  // the destructor's second call has no file left to close.
  Dump_TerminateDumpFiles(text, dmp, cee, family_);
  return close();
}

RM_STATUS DumpSet::close() {
  // A borrowed text stream is withheld from the close but forgotten below like the others, so its
  // owner must close it.
  const RM_STATUS status = Dump_CloseDumpFiles(ownsText_ ? text : nullptr, dmp, cee, bin, family_);
  text = dmp = cee = bin = nullptr;
  return status;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_CreateDumpFiles(const char* id, FILE** text, FILE** dmp, FILE** cee, FILE** bin, uint32_t family,
                               uint8_t textOnly) try {
  traceDumpEntry();
  std::string directory;
  if (const RM_STATUS status = prepareDumpDirectory(directory)) return status;
  if (id == nullptr || text == nullptr) return kCannotCreate;
  std::string base;
  *text = claimName(directory, id, base);
  if (*text == nullptr) return kCannotCreate;
  // A storing family gets .txt and .bin, or .txt alone when textOnly is set. Other families go on
  // below: a Sabrel driver dump gets .txt, .cee and .dmp.
  if (storesDumps(family))
    return textOnly != 0 || addPart(bin, base, RM_DUMP_FILE_BIN, {text}) ? RM_STATUS_OK : kCannotCreate;

  const bool sabrel = isSabrelFamily(family);
  if (sabrel && !addPart(cee, base, RM_DUMP_FILE_CEE, {text})) return kCannotCreate;
  // Comes after the .cee file, so a Sabrel set has that one even when it is text only.
  if (gDumpType == DumpType::Temperature || textOnly != 0) return RM_STATUS_OK;
  if (!addPart(dmp, base, RM_DUMP_FILE_DMP, {text, sabrel ? cee : nullptr})) return kCannotCreate;
  const uint32_t header = kMarkFileStart;
  Dump_WriteBufferToDmpFile(*dmp, &header, sizeof header, 0);
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_CreateDumpFile(const char* path, FILE** file) {
  if (path == nullptr || file == nullptr) return kCannotCreate;
  *file = openStream(path, "w").release();
  return *file != nullptr ? RM_STATUS_OK : kCannotCreate;
}

RM_STATUS Dump_TerminateDumpFiles(FILE* text, FILE* dmp, FILE* cee, uint32_t family) {
  Dump_WritePureStringToTxtFileNoLegend(text, kEndLine);
  if (isSabrelFamily(family)) Dump_WritePureStringToTxtFileNoLegend(cee, kEndLine);
  if (dmp != nullptr && gDumpType != DumpType::Temperature) {
    // The end mark is a single byte, while the start mark written at creation takes the four bytes
    // of a uint32_t.
    std::fputc(kMarkFileEnd, dmp);
    std::fflush(dmp);
  }
  return RM_STATUS_OK;
}

RM_STATUS Dump_CloseDumpFiles(FILE* text, FILE* dmp, FILE* cee, FILE* bin, uint32_t /*family*/) {
  RM_STATUS status = RM_STATUS_OK;
  for (FILE* file : {text, gDumpType != DumpType::Temperature ? dmp : nullptr, cee, bin}) {
    // One failed close is remembered and the remaining files are still closed.
    if (file != nullptr && !closeWritten(Stream(file))) status = RM_STATUS_ERROR_CLOSE_DUMP_FILE;
  }
  return status;
}
