// The files a drag-and-drop carries, and a window that takes them.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;

namespace quib {

// The local files of a drop, in order, as file-system names; empty when it holds none.
std::vector<std::string> DroppedFileNames(const QMimeData& data);

// Watches the drags over a widget that accepts drops: one that carries local files is accepted,
// and their drop goes to `open`; any other drag is left to the widget.
class TFileDrop : public QObject {
 public:
  explicit TFileDrop(std::function<void(const std::vector<std::string>&)> open,
                     QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::vector<std::string>&)> open_;
};

}  // namespace quib
