#include "cli/init.h"

#include <array>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"

namespace qf::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kConfigFile[] = "QF50CNFG.PMS";
constexpr std::array<const char*, 3> kSampleFiles = {"QF50BOOK.DEM", "QF50NOTE.DEM",
                                                     "LOCATION.DEM"};

fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::optional<fs::path> SuppliedFilesDirectory() {
  std::error_code ec;
  const fs::path candidates[] = {
      ExecutableDirectory() / ".." / "share" / "quillfin",
#ifdef QF_INSTALL_DATADIR
      QF_INSTALL_DATADIR,
#endif
#ifdef QF_SOURCE_DATADIR
      QF_SOURCE_DATADIR,
#endif
  };
  for (const fs::path& dir : candidates)
    if (fs::is_regular_file(dir / kConfigFile, ec)) return fs::weakly_canonical(dir, ec);
  return std::nullopt;
}

int InitDirectory(const fs::path& from, const fs::path& dir, bool sample, std::ostream& out,
                  std::ostream& err) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    err << "quillfin: cannot make the directory " << dir.string() << ": "
        << (ec ? ec.message() : "a file has that name") << "\n";
    return kExitFailure;
  }
  std::vector<const char*> files = {kConfigFile};
  if (sample) files.insert(files.end(), kSampleFiles.begin(), kSampleFiles.end());
  int status = kExitOk;
  for (const char* name : files) {
    const fs::path source = from / name, target = dir / name;
    if (!fs::exists(source, ec)) continue;  // a sample this installation lacks
    if (fs::exists(fs::symlink_status(target, ec))) {
      out << target.string() << " exists and is kept as it is.\n";
      continue;
    }
    // skip_existing: a file that appeared meanwhile is not overwritten either.
    if (!fs::copy_file(source, target, fs::copy_options::skip_existing, ec) || ec) {
      err << "quillfin: cannot copy " << name << " to " << dir.string() << ": "
          << (ec ? ec.message() : "it exists") << "\n";
      status = kExitFailure;
      continue;
    }
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
    out << "Made " << target.string() << "\n";
  }
  if (status == kExitOk)
    out << "Start the program in " << dir.string() << " with: cd " << dir.string()
        << " && quillfin\n";
  return status;
}

}  // namespace qf::cli
