#include "platform/RegistryHive.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kSignature = "SNAPDECK REGISTRY 2";
// Files of the first version have no end line.
constexpr std::string_view kSignatureWithoutEnd = "SNAPDECK REGISTRY 1";
constexpr std::string_view kEndLine = "END";

// The longest line the serializer can write: a name and a text of the largest
// sizes with every byte escaped as \xHH.
constexpr size_t kMaxLine = 4 * kRegMaxValueName + 4 * kRegMaxValueData + 64;

// Upper case, as Windows folds: "_" sorts after the letters.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = FoldAscii(c);
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

void AppendHexByte(std::string* out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out->push_back(kDigits[byte >> 4]);
  out->push_back(kDigits[byte & 15]);
}

// Escapes with a letter of their own: (letter, byte).
constexpr std::pair<char, char> kNamedEscapes[] = {{'\\', '\\'}, {'"', '"'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};

void AppendQuoted(std::string* out, std::string_view text) {
  out->push_back('"');
  for (char c : text) {
    const auto* named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                     [c](const auto& escape) { return escape.second == c; });
    if (named != std::end(kNamedEscapes)) {
      out->push_back('\\');
      out->push_back(named->first);
    } else if (IsControl(c)) {
      out->append("\\x");
      AppendHexByte(out, static_cast<unsigned char>(c));
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

// Reads a quoted text from the front of `rest` and moves past it.
bool ParseQuoted(std::string_view* rest, std::string* out, std::string* fault) {
  std::string_view s = *rest;
  if (s.empty() || s[0] != '"') {
    *fault = "a quoted text was expected";
    return false;
  }
  out->clear();
  size_t i = 1;
  for (;;) {
    if (i >= s.size()) {
      *fault = "the quoted text does not end";
      return false;
    }
    const char c = s[i++];
    if (c == '"')
      break;
    if (IsControl(c)) {
      *fault = "a control byte stands unescaped in quoted text";
      return false;
    }
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    const char e = i < s.size() ? s[i++] : '\0';
    const auto* named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                     [e](const auto& escape) { return escape.first == e; });
    if (named != std::end(kNamedEscapes)) {
      out->push_back(named->second);
      continue;
    }
    if (e != 'x') {
      *fault = "unknown escape in quoted text";
      return false;
    }
    const int hi = i < s.size() ? HexDigit(s[i]) : -1;
    const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) {
      *fault = "\\x wants two hex digits";
      return false;
    }
    if (hi == 0 && lo == 0) {
      *fault = "\\x00 cannot stand in a text";
      return false;
    }
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  rest->remove_prefix(i);
  return true;
}

bool ParseDword(std::string_view digits, std::string* data, std::string* fault) {
  uint32_t value = 0;
  const bool allHex = std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; });
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.size() != 8 || !allHex || ec != std::errc() || end != digits.data() + digits.size()) {
    *fault = "dword: wants exactly 8 hex digits";
    return false;
  }
  data->assign({static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                static_cast<char>(value >> 24)});
  return true;
}

bool ParseHexBytes(std::string_view list, std::string* data, std::string* fault) {
  data->clear();
  if (list.empty())
    return true;
  // "hh" then ",hh" repeated: every byte takes 3 characters but the first.
  if ((list.size() + 1) % 3 != 0 || (list.size() + 1) / 3 > kRegMaxValueData) {
    *fault = (list.size() + 1) / 3 > kRegMaxValueData ? "binary value too large" : "hex: wants bytes as hh,hh,...";
    return false;
  }
  for (size_t i = 0; i < list.size(); i += 3) {
    const int hi = HexDigit(list[i]);
    const int lo = HexDigit(list[i + 1]);
    if (hi < 0 || lo < 0 || (i + 2 < list.size() && list[i + 2] != ',')) {
      *fault = "hex: wants bytes as hh,hh,...";
      return false;
    }
    data->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// `"name"=data` into `value`.
bool ParseValueLine(std::string_view line, RegValue* value, std::string* fault) {
  if (!ParseQuoted(&line, &value->name, fault))
    return false;
  if (value->name.size() > kRegMaxValueName) {
    *fault = "value name too long";
    return false;
  }
  if (line.empty() || line[0] != '=') {
    *fault = "'=' was expected after the value name";
    return false;
  }
  line.remove_prefix(1);
  if (!line.empty() && line[0] == '"') {
    value->type = kRegSz;
    if (!ParseQuoted(&line, &value->data, fault))
      return false;
    if (!line.empty()) {
      *fault = "text follows the closing quote";
      return false;
    }
    if (value->data.size() > kRegMaxValueData) {
      *fault = "text value too large";
      return false;
    }
    return true;
  }
  constexpr std::string_view kDword = "dword:", kHex = "hex:";
  if (line.substr(0, kDword.size()) == kDword) {
    value->type = kRegDword;
    return ParseDword(line.substr(kDword.size()), &value->data, fault);
  }
  if (line.substr(0, kHex.size()) == kHex) {
    value->type = kRegBinary;
    return ParseHexBytes(line.substr(kHex.size()), &value->data, fault);
  }
  *fault = "unknown value type";
  return false;
}

void SerializeValue(const RegValue& value, std::string* out) {
  AppendQuoted(out, value.name);
  out->push_back('=');
  if (value.type == kRegSz) {
    AppendQuoted(out, value.data);
  } else if (value.type == kRegDword) {
    uint32_t n = 0;
    for (size_t i = 0; i < 4 && i < value.data.size(); ++i)
      n |= static_cast<uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n, 16);
    out->append("dword:");
    out->append(static_cast<size_t>(digits + sizeof digits - end), '0');
    out->append(digits, end);
  } else {
    out->append("hex:");
    for (size_t i = 0; i < value.data.size(); ++i) {
      if (i)
        out->push_back(',');
      AppendHexByte(out, static_cast<unsigned char>(value.data[i]));
    }
  }
  out->push_back('\n');
}

// A key gets a section of its own when it holds values or has no subkeys;
// the sections of its subkeys make the others.
void SerializeKey(const RegistryHive::Key& key, const std::string& path, std::string* out) {
  for (const auto& [name, sub] : key.subkeys) {
    const std::string subPath = path.empty() ? name : path + '\\' + name;
    if (!sub->values.empty() || sub->subkeys.empty()) {
      out->append("\n[").append(subPath).append("]\n");
      for (const RegValue& value : sub->values)
        SerializeValue(value, out);
    }
    SerializeKey(*sub, subPath, out);
  }
}

}  // namespace

int CompareNamesNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

RegistryHive::Key* RegistryHive::Key::Subkey(std::string_view name) const {
  const auto it = subkeys.find(name);
  return it == subkeys.end() ? nullptr : it->second.get();
}

RegistryHive::Key& RegistryHive::Key::AddSubkey(std::string_view name, bool* created) {
  auto it = subkeys.find(name);
  const bool fresh = it == subkeys.end();
  if (fresh)
    it = subkeys.emplace(std::string(name), std::make_unique<Key>()).first;
  if (created)
    *created = fresh;
  return *it->second;
}

bool RegistryHive::Key::DeleteSubkey(std::string_view name) {
  const auto it = subkeys.find(name);
  if (it == subkeys.end())
    return false;
  subkeys.erase(it);
  return true;
}

const RegValue* RegistryHive::Key::Value(std::string_view name) const {
  for (const RegValue& v : values)
    if (CompareNamesNoCase(v.name, name) == 0)
      return &v;
  return nullptr;
}

bool RegistryHive::Key::SetValue(RegValue value) {
  for (RegValue& v : values) {
    if (CompareNamesNoCase(v.name, value.name) != 0)
      continue;
    if (v.type == value.type && v.data == value.data)
      return false;
    v.type = value.type;  // the name keeps the case it was made with
    v.data = std::move(value.data);
    return true;
  }
  values.push_back(std::move(value));
  return true;
}

bool RegistryHive::Key::DeleteValue(std::string_view name) {
  const auto it = std::find_if(values.begin(), values.end(),
                               [&](const RegValue& v) { return CompareNamesNoCase(v.name, name) == 0; });
  if (it == values.end())
    return false;
  values.erase(it);
  return true;
}

RegistryHive::Key* RegistryHive::Key::Find(const std::vector<std::string>& path) {
  Key* key = this;
  for (const std::string& part : path) {
    key = key->Subkey(part);
    if (!key)
      return nullptr;
  }
  return key;
}

bool RegistryHive::SplitPath(std::string_view path, std::vector<std::string>* parts, std::string* fault) {
  parts->clear();
  if (path.empty())
    return true;
  std::string_view why;
  for (;;) {
    const size_t slash = path.find('\\');
    const std::string_view part = path.substr(0, slash);
    if (part.empty())
      why = "an empty key name in the path";
    else if (part.size() > kRegMaxKeyName)
      why = "a key name longer than 255 bytes";
    else if (parts->size() >= kRegMaxDepth)
      why = "a key path deeper than 512 keys";
    else if (std::any_of(part.begin(), part.end(), IsControl))
      why = "a control byte in a key name";
    if (!why.empty()) {
      if (fault)
        *fault = why;
      return false;
    }
    parts->emplace_back(part);
    if (slash == std::string_view::npos)
      return true;
    path.remove_prefix(slash + 1);
  }
}

bool RegistryHive::Parse(std::string_view text, std::string* error) {
  RegistryHive parsed;
  Key* current = nullptr;
  std::set<const Key*> named;  // keys that had a section of their own
  std::vector<std::string> parts;
  size_t lineNumber = 0;
  std::string fault;
  bool needsEnd = true;
  bool ended = false;

  while (!text.empty() && fault.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.size() > kMaxLine) {
      fault = "line too long";
      break;
    }
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);

    if (lineNumber == 1) {
      needsEnd = line != kSignatureWithoutEnd;
      if (line != kSignature && needsEnd)
        fault = "not a registry hive (first line is not \"" + std::string(kSignature) + "\")";
    } else if (line.empty() || line[0] == ';') {
      continue;
    } else if (ended) {
      fault = "text after the end line";
    } else if (needsEnd && line == kEndLine) {
      ended = true;
    } else if (line[0] == '[') {
      if (line.back() != ']') {
        fault = "a key line that does not end with ']'";
        break;
      }
      if (!SplitPath(line.substr(1, line.size() - 2), &parts, &fault))
        break;
      if (parts.empty()) {
        fault = "an empty key path";
        break;
      }
      current = &parsed.root_;
      for (const std::string& part : parts)
        current = &current->AddSubkey(part);
      if (!named.insert(current).second)
        fault = "key given twice";
    } else if (line[0] == '"') {
      RegValue value;
      if (!current)
        fault = "value before the first key";
      else if (ParseValueLine(line, &value, &fault) && current->Value(value.name))
        fault = "value given twice in one key";
      else if (fault.empty())
        current->values.push_back(std::move(value));
    } else {
      fault = "unexpected text";
    }
  }
  if (lineNumber == 0) {
    lineNumber = 1;
    fault = "empty file";
  } else if (fault.empty() && needsEnd && !ended) {
    fault = "the file ends early: its end line is missing";
  }
  if (!fault.empty()) {
    if (error)
      *error = "line " + std::to_string(lineNumber) + ": " + fault;
    return false;
  }
  root_ = std::move(parsed.root_);
  return true;
}

std::string RegistryHive::Serialize() const {
  std::string out(kSignature);
  out.push_back('\n');
  SerializeKey(root_, std::string(), &out);
  out.append("\n").append(kEndLine).push_back('\n');
  return out;
}

}  // namespace platform
