// A management agent that is a program of its own: it loads the library afresh, as an agent started on a busy host
// does, with nothing of it set up before. It makes the calls that it reads on its input, one a line, and answers each
// on a line of its own:
//   init                           the status of LRM_InitLib
//   exit                           the status of LRM_ExitLib, and how many real milliseconds it took
//   change PORT WWPN WWNN TYPE     the status and the detail of one LRM_ChangeWWN
//   restore PORT TYPE              the status and the detail of one LRM_RestoreWWN
//   read PORT KIND                 the status, the detail and the port name of one LRM_ReadWWN
// Names are 16 hexadecimal digits, the type and the kind decimal. Pauses are shortened as in the tests' programs.
#include <hbarm/library.h>
#include <hbarm/wwn_management.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

HBA_NAME nameOf(uint64_t value) {
  HBA_NAME name{};
  for (int byte = 7; byte >= 0; --byte, value >>= 8) name.wwn[byte] = static_cast<uint8_t>(value);
  return name;
}

uint64_t valueOf(const HBA_NAME& name) {
  uint64_t value = 0;
  for (const uint8_t byte : name.wwn) value = value << 8 | byte;
  return value;
}

std::string answer(std::istringstream& call) {
  std::string verb;
  call >> verb;
  if (verb == "init") return std::to_string(LRM_InitLib());
  if (verb == "exit") {
    const auto start = std::chrono::steady_clock::now();
    const RM_STATUS status = LRM_ExitLib();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return std::to_string(status) + " " + std::to_string(took.count());
  }
  uint64_t port = 0;
  call >> std::hex >> port;
  if (verb == "change") {
    uint64_t wwpn = 0;
    uint64_t wwnn = 0;
    uint32_t type = 0;
    call >> wwpn >> wwnn >> std::dec >> type;
    RM_WWN_STATUS detail = 0;
    const RM_STATUS status = LRM_ChangeWWN(nameOf(port), nameOf(wwpn), nameOf(wwnn), type, &detail);
    return std::to_string(status) + " " + std::to_string(detail);
  }
  if (verb == "restore") {
    uint32_t type = 0;
    call >> std::dec >> type;
    RM_WWN_STATUS detail = 0;
    const RM_STATUS status = LRM_RestoreWWN(nameOf(port), type, &detail);
    return std::to_string(status) + " " + std::to_string(detail);
  }
  if (verb == "read") {
    uint32_t kind = 0;
    call >> std::dec >> kind;
    HBA_NAME wwpn{};
    HBA_NAME wwnn{};
    RM_WWN_STATUS detail = 0;
    const RM_STATUS status = LRM_ReadWWN(nameOf(port), kind, &wwpn, &wwnn, &detail);
    char name[17];
    std::snprintf(name, sizeof name, "%016" PRIx64, valueOf(wwpn));
    return std::to_string(status) + " " + std::to_string(detail) + " " + name;
  }
  return "unknown call";
}

}  // namespace

int main() {
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream call(line);
    std::cout << answer(call) << std::endl;
  }
  return 0;
}
