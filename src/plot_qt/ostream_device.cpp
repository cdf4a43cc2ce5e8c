#include "plot_qt/ostream_device.h"

namespace quorlan {

OstreamDevice::OstreamDevice(std::ostream& out) : out_(out) {
  open(QIODevice::WriteOnly);
}

qint64 OstreamDevice::readData(char*, qint64) {
  return -1;
}

qint64 OstreamDevice::writeData(const char* data, qint64 size) {
  // A stream that failed once takes nothing more: the writer sees the error.
  if (!out_ || !out_.write(data, static_cast<std::streamsize>(size))) return -1;
  return size;
}

}  // namespace quorlan
