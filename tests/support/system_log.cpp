/*
 * Stands in for the system's log daemon by owning the socket /dev/log, and hands over what has
 * queued there.
 */
#include "support/system_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace test {

SystemLog::SystemLog() : socket_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
  const sockaddr_un address{AF_UNIX, "/dev/log"};
  if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::system_error(errno, std::generic_category(), address.sun_path);
  }
}

SystemLog::~SystemLog() {
  close(socket_);
  unlink("/dev/log");
}

std::vector<std::string> SystemLog::take() {
  std::vector<std::string> messages;
  char datagram[2048];
  // The socket does not block, so an empty queue makes recv return -1 and ends the loop.
  for (ssize_t size; (size = recv(socket_, datagram, sizeof datagram, 0)) > 0;) {
    // "<14>Jan  1 00:00:00 program: text"
    const std::string line(datagram, static_cast<size_t>(size));
    // LOG_PRI keeps the lowest three bits: "<14>... program: text" gives 6, then " text".
    messages.push_back(std::to_string(LOG_PRI(std::stoi(line.substr(1)))) + line.substr(line.find(": ") + 1));
  }
  return messages;
}

}  // namespace test
