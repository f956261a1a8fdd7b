// The folders of src/ form layers (src/layers.txt): a file includes its own folder and the
// layers below it, never a higher layer and never a sibling folder of its own layer. A test or
// benchmark in tests/FOLDER or bench/FOLDER may include the folders of FOLDER's layer and those
// below; the fuzz targets and the files directly under tests/ and bench/ may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, int> ReadLayers(const fs::path& table) {
  std::map<std::string, int> layers;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string folder;
    int layer = -1;
    if (fields >> folder >> layer) layers[folder] = layer;
  }
  return layers;
}

const fs::path kRoot = QF_SOURCE_DIR;
const std::map<std::string, int> kLayers = ReadLayers(kRoot / "src" / "layers.txt");
const int kProgram = kLayers.count("program") ? kLayers.at("program") : 0;

struct Violation {
  std::string file;
  int line;
  std::string include;
};

// What the check of one tree needs to know.
struct Tree {
  std::string name;                       // "src", "tests", "bench"
  bool siblings;                          // may include other folders of its own layer
  std::string topLevel;                   // the folder of files directly in the tree
  std::map<std::string, int> ownFolders;  // folders of the tree beyond the layer table
};

void Check(const Tree& tree, std::vector<Violation>& wrong, std::vector<std::string>& unknown) {
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  const fs::path base = kRoot / tree.name;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(base)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const fs::path rel = fs::relative(e.path(), base);
    const std::string where = tree.name + "/" + rel.string();
    const std::string folder = rel.has_parent_path() ? rel.begin()->string() : tree.topLevel;
    int own = 0;
    if (auto it = kLayers.find(folder); it != kLayers.end()) {
      own = it->second;
    } else if (auto mine = tree.ownFolders.find(folder); mine != tree.ownFolders.end()) {
      own = mine->second;
    } else {
      unknown.push_back(where);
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
      const bool fits = other != kLayers.end() &&
                        (other->second < own || (tree.siblings && other->second == own));
      if (!fits) wrong.push_back({where, number, target});
    }
  }
}

TEST(Layers, TheTableNamesEveryFolder) {
  ASSERT_FALSE(kLayers.empty()) << "src/layers.txt cannot be read";
  for (const fs::directory_entry& e : fs::directory_iterator(kRoot / "src")) {
    if (!e.is_directory()) continue;
    const std::string folder = e.path().filename().string();
    EXPECT_TRUE(kLayers.count(folder)) << "src/" << folder << " is not in src/layers.txt";
  }
}

TEST(Layers, EveryIncludePointsDown) {
  const Tree trees[] = {
      {"src", false, "program", {}},
      {"tests", true, "program", {{"fuzz", kProgram}}},
      {"bench", true, "program", {}},
  };
  for (const Tree& tree : trees) {
    std::vector<Violation> wrong;
    std::vector<std::string> unknown;
    Check(tree, wrong, unknown);
    for (const Violation& v : wrong)
      ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include
                    << "\", which is not below its layer";
    for (const std::string& f : unknown)
      ADD_FAILURE() << f << " lies in a folder the layer table does not name";
  }
}

}  // namespace
