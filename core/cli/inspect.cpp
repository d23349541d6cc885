/*
 * Decodes the bytes at one offset of a file as each field the data inspector lists, and prints a
 * name and a value a line. The file is sized and read first, and its errors become a TCliError
 * naming the file. The output is appended only when the whole text is built.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/cli/commands.h"
#include "core/text/data_inspector.h"

namespace quib::cli {

namespace {

// Bytes read at the offset: more than the widest field takes.
constexpr TFileOffset InspectedBytes = 16;

}  // namespace

int RunInspect(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files) {
  const TArguments read = ReadArguments(arguments, {});
  if (read.operands.size() != 2) throw TCliError{"needs FILE OFFSET"};
  const std::string& name = read.operands[0];
  const TFileOffset offset = ReadOffset(read.operands[1], "OFFSET");
  const std::unique_ptr<TDataFile> file = OpenForReading(files, name);
  std::array<std::uint8_t, InspectedBytes> bytes{};
  std::int32_t available = 0;
  try {
    const TFileOffset length = file->Size();
    if (offset >= length) {
      throw TCliError{name + ": offset " + std::to_string(offset) + " is past the end (" +
                      std::to_string(length) + " bytes)"};
    }
    // Near the end fewer bytes remain: at offset 95 of a 100-byte file this is 5, and DecodeField
    // is told so. The check above keeps it at least 1.
    available = static_cast<std::int32_t>(std::min(InspectedBytes, length - offset));
    file->Seek(offset);
    file->ReadExact(bytes.data(), static_cast<std::size_t>(available));
  } catch (const IoError& error) {
    throw TCliError{FileFailure(name, error)};
  }
  std::size_t width = 0;
  for (const TInspectorField& field : InspectorFields()) {
    width = std::max(width, FieldName(field).size());
  }
  std::string text;
  for (const TInspectorField& field : InspectorFields()) {
    const std::string fieldName = FieldName(field);
    text += fieldName;
    // The longest name is followed by two blanks, shorter ones by more, so the values line up.
    text.append(width + 2 - fieldName.size(), ' ');
    AppendCodePageText(text, DecodeField(field, bytes.data(), available).text);
    text += '\n';
  }
  out.Append(text);
  return 0;
}

}  // namespace quib::cli
