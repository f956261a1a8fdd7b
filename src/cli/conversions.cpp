#include "cli/conversions.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/cli.h"
#include "cli/land_path_option.h"
#include "loran/formats.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace qf::cli {
namespace {

// Standard input in large reads; what a read brought is what in_avail counts as ready, so a
// reader can tell whether another line is at hand without waiting for one.
class StandardInput : public std::streambuf {
 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
      if (n > 0) {
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(buffer_[0]);
      }
      if (n < 0 && errno == EINTR) continue;
      return traits_type::eof();
    }
  }

 private:
  std::vector<char> buffer_ = std::vector<char>(size_t{1} << 20);
};

std::vector<std::string> Values(std::string_view line) {
  std::vector<std::string> values;
  std::string v;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r') {
      if (!v.empty()) values.push_back(std::move(v));
      v.clear();
    } else {
      v += c;
    }
  }
  if (!v.empty()) values.push_back(std::move(v));
  return values;
}

// DDMM.mm cut to two decimals as the screens show it, zero-filled to `digits` before the point.
std::string DegreesMinutes(double ddmm, int digits, char positive, char negative) {
  std::string t = TrimText(FormatFixed(std::fabs(ddmm), 5, 2));
  const size_t whole = t.find('.');
  if (whole < static_cast<size_t>(digits)) t.insert(0, digits - whole, '0');
  return t + (ddmm < 0 ? negative : positive);
}

// Lines pass through a ring of blocks: a thread of its own reads them, every core converts them
// in runs, and the calling thread writes each block in input order once it is done. A thread that
// finds no run left in the oldest block takes one from the next, so that a slow line holds up
// only its own thread, never the whole machine. A block ends early when the input has no more
// lines ready, so that a program feeding one line at a time gets each answer before it sends the
// next.
int ConvertStream(const std::string& prefix, std::istream& in, std::ostream& out, std::ostream& err,
                  const ConvertLine& convert) {
  constexpr size_t kBlock = 16384, kBlocks = 4, kRun = 64;
  struct Block {
    std::vector<std::string> lines = std::vector<std::string>(kBlock), results = lines,
                             errors = lines;
    std::vector<char> failed = std::vector<char>(kBlock);
    size_t n = 0, handedOut = 0, done = 0;
    bool last = false;  // the input ended with it
  };
  std::vector<Block> ring(kBlocks);  // block k in ring[k % kBlocks]
  std::mutex m;
  std::condition_variable changed;
  size_t read = 0, handing = 0, written = 0;  // block counts; handing: the oldest with runs left
  bool ended = false;                         // every block is read

  std::jthread reader([&] {
    for (bool more = true; more;) {
      {
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return read - written < kBlocks; });
      }
      // Not counted as read yet: no other thread looks at it.
      Block& b = ring[read % kBlocks];
      b.n = b.handedOut = b.done = 0;
      while (b.n < kBlock && (b.n == 0 || in.rdbuf()->in_avail() > 0) &&
             (more = bool(std::getline(in, b.lines[b.n]))))
        ++b.n;
      b.last = !more;
      {
        std::lock_guard lock(m);
        ++read;
        ended = !more;
      }
      changed.notify_all();
    }
  });

  const auto work = [&] {
    std::unique_lock lock(m);
    for (;;) {
      changed.wait(lock, [&] {
        while (handing < read && ring[handing % kBlocks].handedOut == ring[handing % kBlocks].n)
          ++handing;
        return handing < read || ended;
      });
      if (handing == read) return;
      Block& b = ring[handing % kBlocks];
      const size_t begin = b.handedOut, end = std::min(b.n, begin + kRun);
      b.handedOut = end;
      if (end == b.n) ++handing;  // before the block can be written and its place read into
      lock.unlock();
      for (size_t i = begin; i < end; ++i) {
        const std::vector<std::string> values = Values(b.lines[i]);
        b.results[i].clear();
        b.failed[i] = false;
        if (values.empty()) continue;
        Expected<std::string> result = convert(values);
        b.failed[i] = !result;
        if (result)
          b.results[i] = std::move(*result);
        else
          b.errors[i] = result.error().reason;
      }
      lock.lock();
      b.done += end - begin;
      if (b.done == b.n) changed.notify_all();
    }
  };
  std::vector<std::jthread> workers;
  for (unsigned t = 0; t < WorkerCount(); ++t) workers.emplace_back(work);

  int status = kExitOk;
  std::string text, messages;
  long number = 1;
  for (bool last = false; !last;) {
    Block* b = nullptr;
    {
      std::unique_lock lock(m);
      changed.wait(lock, [&] {
        b = &ring[written % kBlocks];
        return written < read && b->done == b->n;
      });
    }
    text.clear();
    messages.clear();
    for (size_t i = 0; i < b->n; ++i, ++number) {
      if (b->failed[i]) {
        messages += prefix + "line " + std::to_string(number) + ": " + b->errors[i] + "\n";
        status = kExitFailure;
      }
      text += b->results[i];
      text += '\n';
    }
    err << messages;
    out.write(text.data(), std::streamsize(text.size())).flush();
    last = b->last;
    {
      std::lock_guard lock(m);
      ++written;
    }
    changed.notify_all();
  }
  return status;
}

}  // namespace

Expected<void> SetUpTypedTriplet(std::string_view typed, TripletGeometry& geometry) {
  const std::string code = TypedTripletCode(typed);
  if (code.size() == 6 && SetUpTriplet(geometry, 0, code) == TripletStatus::kOk) return {};
  return Fail(
      "\"" + std::string(typed) +
      "\" is no triplet of the chain table: give the chain and the TD1 and TD2 secondaries, "
      "as in 9960WX");
}

int ConvertLines(std::string_view command, const std::vector<std::string>& given, std::istream& in,
                 std::ostream& out, std::ostream& err, const ConvertLine& convert) {
  const std::string prefix = "quillfin " + std::string(command) + ": ";
  if (!given.empty()) {
    const Expected<std::string> result = convert(given);
    if (!result) {
      err << prefix << result.error().reason << "\n";
      return kExitFailure;
    }
    out << *result << "\n";
    return kExitOk;
  }
  return ConvertStream(prefix, in, out, err, convert);
}

std::string PositionText(double latitudeDdmm, double longitudeDdmm, double latitude,
                         double longitude) {
  // As printf's "%.6f", without its cost.
  char degrees[64];
  char* end = std::to_chars(degrees, degrees + 30, latitude, std::chars_format::fixed, 6).ptr;
  *end++ = ' ';
  end = std::to_chars(end, degrees + sizeof degrees, -longitude, std::chars_format::fixed, 6).ptr;
  return DegreesMinutes(latitudeDdmm, 4, 'N', 'S') + " " +
         DegreesMinutes(longitudeDdmm, 5, 'W', 'E') + " " + std::string(degrees, end);
}

void AddConversion(CLI::App& parent, int& status, const Conversion& c) {
  struct Options {
    std::string triplet;
    std::vector<std::string> values;
    ConversionOptions conversion;
    LandPathArguments landPath;
  };
  auto options = std::make_shared<Options>();
  CLI::App* cmd = parent.add_subcommand(c.name, c.summary);
  SetFooter(*cmd,
            std::string(c.details) +
                " Without values, one line of them at a time from standard input, one result "
                "line each; a line that cannot be converted gives an empty line, a message on "
                "standard error and the status 1.",
            c.example);
  cmd->add_option("--triplet", options->triplet, "Chain and TD1, TD2 secondaries, e.g. 9960WX")
      ->required()
      ->type_name("TRIPLET");
  cmd->add_option("values", options->values, "The two values (default: standard input)")
      ->expected(0, 2)
      ->option_text(c.values);
  cmd->add_flag("--exact", options->conversion.exact, c.exactHelp);
  cmd->add_flag("--force", options->conversion.force,
                "Compute outside the triplet's coverage too (1000 nm from each station), the line "
                "marked outside");
  cmd->add_option("--datum", options->conversion.datum,
                  "wgs84: positions as a GPS counts them (default); wgs72: the TD model's own "
                  "frame, some 15 m away")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, Datum>{{"wgs84", Datum::kWgs84}, {"wgs72", Datum::kWgs72}},
          CLI::ignore_case))
      ->type_name("wgs84|wgs72");
  AddLandPathOptions(*cmd, options->landPath);
  cmd->callback([options, &status, c] {
    const std::string prefix = "quillfin " + std::string(c.name) + ": ";
    TripletGeometry g;
    if (auto set = SetUpTypedTriplet(options->triplet, g); !set) {
      std::cerr << prefix << set.error().reason << "\n";
      status = kExitUsage;
      return;
    }
    if (options->values.size() == 1) {
      std::cerr << prefix << "give the two values (" << c.values
                << "), or none to read standard input\n";
      status = kExitUsage;
      return;
    }
    Expected<std::unique_ptr<coast::AsfEstimate>> landPath = OpenLandPath(options->landPath);
    if (!landPath) {
      std::cerr << prefix << landPath.error().reason << "\n";
      status = kExitUsage;
      return;
    }
    std::unique_ptr<coast::AsfEstimate> asf = std::move(*landPath);
    ConversionOptions conversion = options->conversion;
    conversion.asf = asf.get();
    StandardInput input;
    std::istream in(&input);
    status = c.run(g, conversion, options->values, in, std::cout, std::cerr);
  });
}

}  // namespace qf::cli
