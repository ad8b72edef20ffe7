/*
 * Loads a sweep's file whole, bounding each line's length as the text arrives, then hands its rows
 * to a callback through the CSV or JSON lines reader. An argument naming such a file may carry a
 * label before it.
 */
#include "sweep/input.h"

#include "platform/files.h"
#include "sweep/csv_read.h"
#include "sweep/jsonl_read.h"
#include "sweep/words.h"

namespace sweep {

bool read_input(const std::string& file, std::size_t longest, std::string& text, std::string& why,
                const std::string& command) {
  text.clear();
  std::size_t line = 1, len = 0;
  bool over = false;
  std::string kind, err;
  const bool read = plat::read_regular(file, [&](std::string_view piece) {
    for (std::size_t at = 0; at < piece.size();) {
      const std::size_t nl = piece.find('\n', at);
      const std::size_t end = nl == std::string_view::npos ? piece.size() : nl;
      // The length carries over between pieces: with `longest` 10, 6 bytes ending one piece and 5
      // opening the next make 11, and reading stops before that piece is appended.
      len += end - at;
      if (len > longest) {
        over = true;
        return false;
      }
      if (nl == std::string_view::npos) break;
      ++line;
      len = 0;
      at = nl + 1;
    }
    text.append(piece);
    return true;
  }, kind, err);
  if (over) {
    why = file + ": line " + std::to_string(line) + " is longer than " + size_text(longest) +
          ", which no line of a sweep is";
  } else if (!kind.empty()) {
    why = file + " is not a regular file (" + kind + "): " + command + " reads the CSV or JSON lines of a sweep";
  } else if (!read) {
    why = "cannot read " + file + ": " + err;
  }
  return read && !over;
}

bool read_rows(std::string_view text, const std::function<void(const row&)>& each, std::string& why) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Empty or blank text goes to the CSV reader.
  const bool json = first != std::string_view::npos && text[first] == '{';
  return json ? read_json_lines(text, each, why) : read_csv(text, each, why);
}

void label_and_file(const std::string& arg, std::string& label, std::string& file) {
  const std::size_t eq = arg.find('=');
  // "a=b.csv" gives label "a" and file "b.csv", unless a file of that full name exists; "=b.csv"
  // stays whole.
  if (eq != std::string::npos && eq > 0 && !plat::is_file(arg)) {
    label = arg.substr(0, eq);
    file = arg.substr(eq + 1);
  } else {
    label = file = arg;
  }
}

}  // namespace sweep
