// The files a drag-and-drop carries.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace quib {

// The local files of a drop, in order, as file-system names; empty when it holds none.
std::vector<std::string> DroppedFileNames(const QMimeData& data);

}  // namespace quib
