// A write-only, sequential QIODevice over a std::ostream, so that Qt's image,
// SVG and PDF writers can write straight into a file being saved through
// saveFileAtomically.
#pragma once

#include <QIODevice>
#include <ostream>

namespace quorlan {

class OstreamDevice : public QIODevice {
 public:
  // Opened for writing; `out` must outlive the device.
  explicit OstreamDevice(std::ostream& out);

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  std::ostream& out_;
};

}  // namespace quorlan
