#include "exchange/csv.h"

#include <charconv>
#include <system_error>

namespace qf {

namespace {

bool NeedsGuard(std::string_view cell) {
  if (cell.empty()) return false;
  switch (cell.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '-': {
      double value = 0;
      const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
      return error != std::errc() || end != cell.data() + cell.size();
    }
    case '\'':
      return NeedsGuard(cell.substr(1));
    default:
      return false;
  }
}

}  // namespace

std::string GuardCell(std::string_view cell) {
  return NeedsGuard(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string UnguardCell(std::string_view cell) {
  if (cell.starts_with('\'') && NeedsGuard(cell.substr(1))) cell.remove_prefix(1);
  return std::string(cell);
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out + "\r\n";
}

Expected<std::vector<CsvRecord>, CsvError> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    CsvRecord record{line, {}};
    std::string field;
    bool ended = false;
    while (!ended) {
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) return Unexpect(CsvError{opened, "a quoted field is not closed"});
          char c = text[i++];
          if (c == '"') {
            if (i < text.size() && text[i] == '"') {
              field += '"';
              ++i;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          field += c;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
          return Unexpect(CsvError{line, "text follows a closing quote"});
      }
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return Unexpect(CsvError{line, "a quote inside an unquoted field"});
        field += text[i++];
      }
      record.fields.push_back(std::move(field));
      field.clear();
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++line;
      ended = true;
    }
    if (record.fields.size() == 1 && record.fields[0].empty()) continue;  // a blank line
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace qf
