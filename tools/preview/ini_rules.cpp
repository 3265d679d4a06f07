#include "ini_rules.h"

#include <cctype>

namespace ini {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && IsSpace(text[start])) ++start;
  while (end > start && IsSpace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string WithoutQuotes(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

int DigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::vector<Section> ReadSections(const std::string& file) {
  std::vector<Section> sections;
  std::string text = file;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string::npos) {
      sections.push_back({Trim(line.substr(1, close - 1)), number, {}});
      continue;
    }
    if (sections.empty()) continue;
    Entry entry;
    entry.line = number;
    size_t equals = line.find('=');
    entry.hasEquals = equals != std::string::npos;
    entry.key = Trim(line.substr(0, equals));
    if (entry.hasEquals) entry.value = WithoutQuotes(Trim(line.substr(equals + 1)));
    sections.back().entries.push_back(entry);
  }
  return sections;
}

const Section* FindSection(const std::vector<Section>& sections, const std::string& name) {
  for (const Section& s : sections)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

const Entry* FindEntry(const Section& section, const std::string& key) {
  for (const Entry& e : section.entries)
    if (e.hasEquals && SameName(e.key, key)) return &e;
  return nullptr;
}

ProfileNumber ReadProfileNumber(const std::string& value) {
  if (value.empty()) return {kEmptyValue, 0, ""};
  size_t i = 0;
  bool minus = false;
  if (value[i] == '+' || value[i] == '-') minus = value[i++] == '-';
  int base = 10;
  if (i + 1 < value.size() && value[i] == '0') {
    const char prefix = value[i + 1];
    base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  const size_t firstDigit = i;
  uint32_t wrapped = 0;
  uint64_t magnitude = 0;  // stops growing once past any 32-bit value
  for (; i < value.size(); ++i) {
    int digit = DigitOf(value[i]);
    if (digit < 0 || digit >= base) break;
    wrapped = wrapped * uint32_t(base) + uint32_t(digit);
    if (magnitude <= 0xFFFFFFFFu) magnitude = magnitude * uint64_t(base) + uint64_t(digit);
  }
  ProfileNumber n;
  n.value = int32_t(minus ? 0u - wrapped : wrapped);
  n.numberText = value.substr(0, i);
  if (i == firstDigit) {
    n.form = kNoNumber;
    n.value = 0;
    n.numberText.clear();
  } else if (magnitude > (minus ? 0x80000000u : 0x7FFFFFFFu)) {
    n.form = kTooLarge;
  } else {
    n.form = i == value.size() ? kWholeNumber : kNumberAndMore;
  }
  return n;
}

}  // namespace ini
