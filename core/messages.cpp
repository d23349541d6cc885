/*
 * Fills the message table with its built-in English texts, replacing whatever it held.
 */
#include "core/messages.h"

namespace quib {

void InitMessages(TMessages& messages) {
  // Clearing first leaves no old text in entries without a default below.
  messages.fill(std::string());
  messages[msgFileNotFound] = "File Not Found";
  messages[msgOpenFilter] = "All Files (*.*)|*.*";
  messages[msgHelp] = "Help me, please!";
  messages[msgInputAddress] = "Input Address";
  messages[msgInputHex] = "Input Hex";
  messages[msgInputString] = "Input String";
  messages[msgNotFound] = "Not Found";
  messages[msgReadOnly] = "[ReadOnly]";
  messages[msgSaveBuffer] = "Save Buffer?";
}

}  // namespace quib
