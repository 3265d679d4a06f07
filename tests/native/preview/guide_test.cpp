// What the README, the user guide and the shipped Lyrafen.ini's first comment tell users,
// held against the code they describe: the [General] keys the plug-in reads, the name iTunes
// lists it under, the per-user file's place.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "base/project_info.h"
#include "default_skin.h"
#include "settings/settings_rules.h"
#include "settings_keys.h"

namespace {

std::string ReadSource(const char* name) {
  std::ifstream file(std::string(LYRAFEN_SOURCE_DIR "/") + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text from the first line that starts with `from` up to the next line that starts with
// `to`: one section of a document.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  size_t start = text.find("\n" + from);
  if (start == std::string::npos) return "";
  size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The keys named at the start of each row of a table.
std::set<std::string> RowKeys(const std::string& table, const std::regex& row) {
  std::set<std::string> keys;
  for (std::sregex_iterator m(table.begin(), table.end(), row), end; m != end; ++m)
    keys.insert((*m)[1]);
  return keys;
}

struct Document {
  const char* name;
  std::string generalTable;  // the [General] settings table
  std::string whole;
};

std::vector<Document> Documents() {
  const std::string readme = ReadSource("README.md"), guide = ReadSource("docs/user-guide.html");
  return {{"README.md", Between(readme, "Section `[General]`", "The skin section"), readme},
          {"docs/user-guide.html",
           Between(guide, "<h3>The [General] section</h3>", "</table>"), guide}};
}

// Every [General] key the plug-in reads has its row, and no row names a key it does not read
// (SettingsDialog, which Options... no longer needs, among them).
TEST(Guide, GeneralTablesListExactlyTheKeysThePluginReads) {
  std::set<std::string> known;
  for (const settingskeys::Key& key : settingskeys::KnownKeys(settingskeys::kGeneral))
    known.insert(key.name);
  const std::regex markdownRow(R"re(\n\| `([^`]+)` \|)re");
  const std::regex htmlRow(R"re(<tr><td><code>([^<]+)</code></td>)re");
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.name);
    ASSERT_FALSE(d.generalTable.empty()) << "no [General] table found";
    const bool html = std::string(d.name).find(".html") != std::string::npos;
    const std::set<std::string> rows = RowKeys(d.generalTable, html ? htmlRow : markdownRow);
    for (const std::string& key : known) EXPECT_TRUE(rows.count(key)) << "no row for " << key;
    for (const std::string& row : rows)
      EXPECT_TRUE(known.count(row)) << "a row for " << row << ", which Lyrafen does not read";
  }
}

// The visualizer's entry in iTunes' Visualizer menu is the name the plug-in registers.
TEST(Guide, NamesTheVisualizerAsTheMenuShowsIt) {
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.name);
    EXPECT_NE(d.whole.find(kPluginName), std::string::npos) << "the menu shows " << kPluginName;
  }
}

// The per-user file, where the plug-in looks for it, is named in both documents and in the
// shipped file's first comment.
TEST(Guide, NamesThePerUserFileWhereThePluginLooks) {
  char16_t folder[kUserPathSize], file[kUserPathSize];
  ASSERT_TRUE(UserSettingsPaths(u"%APPDATA%", folder, file));
  std::string path;
  for (const char16_t* c = file; *c; ++c) path += char(*c);
  const std::string shipped = defaultskin::SettingsText(defaultskin::Layout());
  const std::string comment = shipped.substr(0, shipped.find("\r\n["));
  EXPECT_NE(comment.find(path), std::string::npos) << comment;
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.name);
    EXPECT_NE(d.whole.find(path), std::string::npos) << path;
  }
}

}  // namespace
