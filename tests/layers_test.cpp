// The folders of src/ form layers: a file includes its own folder and the layers below it,
// never a higher layer and never a sibling folder of its own layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder and layer, lowest first. A new folder is one line here. Files directly under src/
// (main, the toolkit demo) belong to the program.
// clang-format off
const std::map<std::string, int> kLayers = {
    {"platform", 0},  // screen, terminal, toolkit, DOS services, printer channel
    {"loran",    0},  // the computation, standard library only
    {"state",    1},  // records, codecs and Context that every command shares
    {"coast",    1},  // the GSHHG shoreline and the land-path delay of the signals
    {"dialogs",  2},  // windows several commands use
    {"exchange", 2},  // waypoint files, exact positions, TD offsets
    {"render",   2},  // printer streams and charts drawn with cairo
    {"books",    3},  // the commands, one folder per menu area
    {"tools",    3},
    {"settings", 3},
    {"help",     3},
    {"files",    3},  // waypoints to and from other tools
    {"cli",      3},  // the subcommands of the command line
    {"program",  4},  // start-up, menus, Dispatch, main
};
// clang-format on

struct Violation {
  std::string file;
  int line;
  std::string include;
};

std::vector<Violation> WrongIncludes(const fs::path& src, std::vector<std::string>& unknown) {
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Violation> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const fs::path rel = fs::relative(e.path(), src);
    const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "program";
    auto own = kLayers.find(folder);
    if (own == kLayers.end()) {
      unknown.push_back(rel.string());
      continue;
    }
    std::ifstream in(e.path());
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch m;
      if (!std::regex_search(text, m, includeLine)) continue;
      const std::string target = m[1].str();
      const auto slash = target.find('/');
      const std::string to = slash == std::string::npos ? folder : target.substr(0, slash);
      if (to == folder) continue;
      auto other = kLayers.find(to);
      if (other == kLayers.end() || other->second >= own->second)
        found.push_back({rel.string(), number, target});
    }
  }
  return found;
}

TEST(Layers, EveryIncludePointsDown) {
  std::vector<std::string> unknown;
  const std::vector<Violation> wrong = WrongIncludes(fs::path(QF_SOURCE_DIR) / "src", unknown);
  for (const Violation& v : wrong)
    ADD_FAILURE() << "src/" << v.file << ":" << v.line << " includes \"" << v.include
                  << "\", which is not below its layer";
  for (const std::string& f : unknown)
    ADD_FAILURE() << "src/" << f << " lies in a folder the layer table does not name";
}

}  // namespace
