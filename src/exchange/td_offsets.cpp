#include "exchange/td_offsets.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/host_file.h"
#include "platform/output_stream.h"
#include "state/config_record.h"

namespace qf {
namespace {

constexpr char kNotePrefix[] = "# measured at ";
constexpr char kModelKey[] = "model = ";

bool ReadNumber(const std::string& line, std::string_view key, double& value) {
  if (line.compare(0, key.size(), key) != 0) return false;
  std::istringstream in(line.substr(key.size()));
  double v;
  if (!(in >> v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// "sea water", or "coast SIGMA,EPSILON".
std::string ModelLine(const OffsetsModel& model) {
  return model.coast ? "coast " + LandValues(model.land) : "sea water";
}

bool ReadModel(const std::string& text, OffsetsModel& model) {
  if (text == "sea water") {
    model = {};
    return true;
  }
  double sigma = 0, epsilon = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "coast %lf,%lf%c", &sigma, &epsilon, &extra) != 2 || !(sigma > 0) ||
      !(epsilon >= 1))
    return false;
  model = {true, {sigma / 1000, epsilon}};
  return true;
}

}  // namespace

std::string LandValues(const coast::Ground& land) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g,%.10g", land.conductivity * 1000, land.permittivity);
  return text;
}

bool OffsetsModel::operator==(const OffsetsModel& other) const {
  // The land's values come back from the file's ten digits.
  auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(a); };
  return coast == other.coast && (!coast || (same(land.conductivity, other.land.conductivity) &&
                                             same(land.permittivity, other.land.permittivity)));
}

std::string ModelText(const OffsetsModel& model) {
  if (!model.coast) return "the sea-water model alone";
  char text[96];
  std::snprintf(text, sizeof text, "the land-path estimate (land %.3g mS/m, permittivity %.3g)",
                model.land.conductivity * 1000, model.land.permittivity);
  return text;
}

Expected<void> CheckOffsetsModel(const OffsetsFile& file, const OffsetsModel& used) {
  if (file.kind != OffsetsFile::kSet || file.model == used) return {};
  const std::string fitted = "the book's TD offsets were fitted on " + ModelText(file.model);
  if (!file.model.coast)
    return Fail(fitted + ": they hold the land-path delay at their spots already, which " +
                ModelText(used) + " would add twice");
  if (!used.coast)
    return Fail(fitted + ": they hold only what the estimate misses, and on " + ModelText(used) +
                " the land's delay would not count at all");
  return Fail(fitted + ": they hold what that estimate misses, not what " + ModelText(used) +
              " misses");
}

std::string OffsetsFileName(const ConfigRecord& config) {
  return config.dataDrive + "QF50OFFS." + config.bookSuffix;
}

OffsetsFile ReadTdOffsets(const Dos& dos, std::string_view dosName) {
  OffsetsFile file;
  if (!dos.Exists(dosName)) return file;
  Expected<std::string> bytes = ReadWholeFile(dos.Resolve(dosName).path);
  if (!bytes) {
    file.kind = OffsetsFile::kDamaged;  // there, but it cannot be read
    return file;
  }
  std::istringstream in(*bytes);
  bool have1 = false, have2 = false, known = true;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kNotePrefix, 0) == 0) file.note = line.substr(sizeof kNotePrefix - 1);
    have1 = ReadNumber(line, "td1 = ", file.offsets.td1) || have1;
    have2 = ReadNumber(line, "td2 = ", file.offsets.td2) || have2;
    TdOffsets& o = file.offsets;
    const std::pair<const char*, double*> keys[] = {
        {"td1_north = ", &o.td1North}, {"td1_west = ", &o.td1West},
        {"td2_north = ", &o.td2North}, {"td2_west = ", &o.td2West},
        {"latitude = ", &o.latitude},  {"longitude = ", &o.longitude}};
    for (auto [key, value] : keys) ReadNumber(line, key, *value);
    ReadNumber(line, "expected = ", file.expectedMetres);
    if (line.rfind(kModelKey, 0) == 0)
      known = ReadModel(line.substr(sizeof kModelKey - 1), file.model) && known;
  }
  file.kind = have1 && have2 && known ? OffsetsFile::kSet : OffsetsFile::kDamaged;
  if (file.kind == OffsetsFile::kDamaged) file.offsets = {};
  return file;
}

DosStatus WriteTdOffsets(const Dos& dos, std::string_view dosName, const TdOffsets& offsets,
                         std::string_view note, double expectedMetres, const OffsetsModel& model) {
  char numbers[400];
  int n = std::snprintf(numbers, sizeof numbers, "td1 = %.17g\r\ntd2 = %.17g\r\n", offsets.td1,
                        offsets.td2);
  // A plane keeps its slopes and centre; a reader that knows only td1 and td2 takes the centre's.
  if (offsets.plane())
    std::snprintf(numbers + n, sizeof numbers - size_t(n),
                  "td1_north = %.17g\r\ntd1_west = %.17g\r\ntd2_north = %.17g\r\n"
                  "td2_west = %.17g\r\nlatitude = %.17g\r\nlongitude = %.17g\r\n",
                  offsets.td1North, offsets.td1West, offsets.td2North, offsets.td2West,
                  offsets.latitude, offsets.longitude);
  if (expectedMetres >= 0) {
    n = int(std::strlen(numbers));
    std::snprintf(numbers + n, sizeof numbers - size_t(n), "expected = %.0f\r\n", expectedMetres);
  }
  std::string text = "# TD offsets: stored TDs minus the TDs of a known position, in us\r\n" +
                     std::string(kNotePrefix) + std::string(note) + "\r\n" + kModelKey +
                     ModelLine(model) + "\r\n" + numbers;
  DosStatus status;
  OutputStream out = OutputStream::OpenFile(dos, dosName, status);
  if (status != DosStatus::kOk) return status;
  status = out.Write(text);
  DosStatus closed = out.Close();
  return status != DosStatus::kOk ? status : closed;
}

DosStatus ClearTdOffsets(const Dos& dos, std::string_view dosName) {
  if (!dos.Exists(dosName)) return DosStatus::kOk;
  return dos.Delete(dosName);
}

std::string ExpectedErrorText(const OffsetsFile& file, bool landPath) {
  if (file.kind == OffsetsFile::kSet && file.expectedMetres >= 0) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "Expected error: about %.0f m, the calibration's|median error at a spot left out "
                  "of it.",
                  file.expectedMetres);
    return text;
  }
  if (file.kind == OffsetsFile::kSet)
    return "Expected error: some 15 to 190 m within 50 km of the|spot calibrated from, more "
           "further off.";
  if (landPath)
    return "Expected error: 120 to 570 m where the signals cross|land, with the land-path delays "
           "taken off: calibrate|from known spots (Files, Calibrate).";
  return "Expected error: 60 to 70 m where the signals cross only|sea, 340 to 670 m where they "
         "cross land: calibrate|from known spots (Files, Calibrate).";
}

std::string OffsetsText(const TdOffsets& offsets) {
  char text[48];
  std::snprintf(text, sizeof text, "%+.2f / %+.2f", offsets.td1, offsets.td2);
  return offsets.plane() ? std::string(text) + " (a plane)" : std::string(text);
}

}  // namespace qf
