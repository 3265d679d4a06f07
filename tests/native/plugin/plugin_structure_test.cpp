// The plug-in's folders are its owners, and each includes only the folders before it in
// kRoomOrder: no file, and no folder, includes its way back to itself. A header exports
// functions and types, never a variable: a part's state is written only in its own file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kPlugin = fs::path(LYRAFEN_SOURCE_DIR) / "plugin";
const std::vector<std::string> kRoomOrder = {"base",  "player", "settings", "cover",
                                             "popup", "dialog", "view",     "host"};

struct Source {
  std::string module;  // room/name, without the extension: a header and its .cpp are one
  std::string text;
  std::vector<std::string> includes;  // the modules it includes, as "room/name"
};

std::vector<Source> ReadSources() {
  std::vector<Source> sources;
  const std::regex include(R"re(#include "([a-z_]+/[a-z_]+)\.h")re");
  for (const auto& entry : fs::recursive_directory_iterator(kPlugin)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    std::ifstream file(path);
    Source source;
    source.text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    source.module = fs::relative(path, kPlugin).replace_extension().generic_string();
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), include), end;
         it != end; ++it)
      source.includes.push_back((*it)[1]);
    sources.push_back(source);
  }
  return sources;
}

std::string RoomOf(const std::string& module) { return module.substr(0, module.find('/')); }

// A module that can reach itself through its includes, with the path it takes; empty if none.
std::vector<std::string> FindCircle(const std::map<std::string, std::set<std::string>>& edges) {
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    auto found = edges.find(node);
    if (found != edges.end())
      for (const std::string& next : found->second) {
        if (state[next] == 1) {
          circle.assign(std::find(path.begin(), path.end(), next), path.end());
          circle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& edge : edges)
    if (state[edge.first] == 0 && visit(edge.first)) break;
  return circle;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " -> ") + name;
  return text;
}

TEST(PluginStructure, NoModuleIncludesItsWayBackToItself) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Source& source : ReadSources())
    for (const std::string& included : source.includes)
      if (included != source.module) edges[source.module].insert(included);
  ASSERT_GT(edges.size(), 15u) << "the plug-in's sources were not found";
  EXPECT_EQ(Joined(FindCircle(edges)), "");
}

TEST(PluginStructure, EachFolderIncludesOnlyTheFoldersBeforeIt) {
  for (const Source& source : ReadSources()) {
    const std::string room = RoomOf(source.module);
    auto at = std::find(kRoomOrder.begin(), kRoomOrder.end(), room);
    ASSERT_NE(at, kRoomOrder.end()) << source.module << ": a folder not in the order";
    for (const std::string& included : source.includes) {
      auto other = std::find(kRoomOrder.begin(), kRoomOrder.end(), RoomOf(included));
      if (other == kRoomOrder.end()) continue;  // common/ and the system's
      EXPECT_LE(other - kRoomOrder.begin(), at - kRoomOrder.begin())
          << source.module << " includes " << included;
    }
  }
}

TEST(PluginStructure, HeadersExportNoVariables) {
  // A constant table may be declared; a variable may not.
  const std::regex variable(R"re(^[ \t]*extern[ \t]+(?!"C"|const\b)[^(\n]*;[ \t]*$)re",
                            std::regex::multiline);
  int headers = 0;
  for (const Source& source : ReadSources()) {
    fs::path header = kPlugin / (source.module + ".h");
    if (!fs::exists(header) || source.text.find("#pragma once") == std::string::npos) continue;
    ++headers;
    std::smatch match;
    EXPECT_FALSE(std::regex_search(source.text, match, variable))
        << source.module << ".h exports a variable: " << match.str();
  }
  EXPECT_GT(headers, 20);
}

}  // namespace
