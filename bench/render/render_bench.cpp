// A long register printout drawn as a PDF (time per sheet), the peak memory of `quillfin
// print-pdf` on long streams, and the chart of a book as full as a book can be (32,765 pages) in
// each of its formats.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "loran/formats.h"
#include "render/chart.h"
#include "render/printer_stream.h"
#include "render/sheet_pdf.h"

namespace {

using namespace qf;
using namespace qf::render;
namespace fs = std::filesystem;

// A register stream of `sheets` sheets: condensed header, 46 data lines of 132 columns, footer.
std::string RegisterStream(int sheets) {
  std::string out;
  char line[160];
  int page = 0;
  for (int s = 0; s < sheets; ++s) {
    out += "\x0fWAYPOINT REGISTER - Book: DEM\x14";
    out += std::string(26, ' ') + "THE QUILLFIN Ver 5.0" + std::string(48, ' ') + "12-20-26\r\n";
    out += "VESSEL: REEL TIME" + std::string(100, ' ') + "\r\n";
    out += std::string(132, '=') + "\r\n";
    out += "*=*=*=*  STRICTLY CONFIDENTIAL  *=*=*=*           LATITUDE  LONGITUDE\r\n";
    out += "       NAME           PAGE    7980W      7980Y    DDMM.mm   DDDMM.mm  DETAIL\r\n";
    out += std::string(132, '=') + "\r\n";
    for (int k = 0; k < 46; ++k) {
      ++page;
      std::snprintf(line, sizeof line,
                    "%-20s  %4d   %8.2f  %8.2f  %8.2f   %8.2f  %4d      %d     %2d    AH       "
                    "%-30s \r\n",
                    ("WAYPOINT " + std::to_string(page)).c_str(), page % 10000, 13400 + page * 0.01,
                    44000 + page * 0.02, 2730.5, 8300.25, page % 100, page % 10, page % 99,
                    "LEDGE 40 FT \xf8");
      out += line;
    }
    out += " \r\n \r\n" + std::string(29, ' ') + "*=* NOTICE *=*  PROPRIETARY INFORMATION\r\n";
    for (int k = 0; k < 7; ++k) out += "     F1:   A=Primary location   1=Depression\r\n";
    out += "\x8c";
  }
  return out;
}

void RegisterStreamToPdf(benchmark::State& state) {
  const int sheets = int(state.range(0));
  const std::string stream = RegisterStream(sheets);
  size_t size = 0;
  for (auto _ : state) {
    Expected<std::string> pdf = SheetsToPdf(ReadPrinterStream(stream), Paper::kLetter);
    if (!pdf) {
      state.SkipWithError(pdf.error().reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(pdf->data());
    size = pdf->size();
  }
  state.SetItemsProcessed(state.iterations() * sheets);
  state.counters["time_per_sheet"] = benchmark::Counter(
      double(sheets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pdf_MB"] = double(size) / 1e6;
}
BENCHMARK(RegisterStreamToPdf)->Arg(700)->Unit(benchmark::kMillisecond);

// `quillfin print-pdf` as a process of its own on a stream file, the PDF going to a file: the
// peak resident memory the kernel counted for it (goal: under 64 MB for any stream). The stream
// is let go before the fork, as the child's count starts from this program's size.
struct PrintPdfRun {
  double seconds = 0, peakMB = 0, streamMB = 0, pdfMB = 0;
  int status = -1;  // the exit status
};
PrintPdfRun PrintPdf(const std::function<std::string()>& makeStream) {
  const fs::path dir = fs::temp_directory_path() / ("qf_pdf_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "LPT1.PRN", out = dir / "out.pdf";
  PrintPdfRun run;
  {
    const std::string stream = makeStream();
    std::ofstream(in, std::ios::binary) << stream;
    run.streamMB = double(stream.size()) / 1e6;
  }
  const std::string program = fs::read_symlink("/proc/self/exe").parent_path() / "quillfin";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), "print-pdf", in.c_str(), "-o", out.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = double(usage.ru_maxrss) / 1024;  // kilobytes
  std::error_code ec;
  run.pdfMB = fs::exists(out) ? double(fs::file_size(out, ec)) / 1e6 : 0;
  fs::remove_all(dir);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// 0: 2 MB of form feeds, refused at the most pages a PDF takes (the peak is reached there);
// 1: that many form feeds, a blank page each; 2: a register of 10,000 sheets (68 MB of stream).
void PrintPdfPeakMemory(benchmark::State& state) {
  const int which = int(state.range(0));
  PrintPdfRun run;
  for (auto _ : state) {
    run = PrintPdf([which] {
      return which == 0   ? std::string(2 << 20, '\f')
             : which == 1 ? std::string(kMostPages, '\f')
                          : RegisterStream(10000);
    });
    if (run.status != (which == 0 ? 1 : 0)) {
      state.SkipWithError("quillfin print-pdf did not end as it should");
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MB"] = run.peakMB;
  state.counters["stream_MB"] = run.streamMB;
  state.counters["pdf_MB"] = run.pdfMB;
  static const char* const kWhat[] = {"2 MB of form feeds (refused at the most pages)",
                                      "the most pages, blank", "a register of 10,000 sheets"};
  std::printf("print-pdf peak memory, %s: %.1f MB (goal < 64 MB)\n", kWhat[which], run.peakMB);
}
BENCHMARK(PrintPdfPeakMemory)
    ->ArgName("feeds0_most1_register2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 32,765 pages spread over a degree of the 7980 chain's water.
ChartBook FullBook() {
  ChartBook book;
  book.name = "QF50BOOK.BIG";
  book.control.gri = "7980";
  book.control.secondary1 = "W";
  book.control.secondary2 = "Y";
  book.control.lastRecord = 32766;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(26.5, 27.5), lon(82.5, 83.5);
  for (int page = 1; page < book.control.lastRecord; ++page) {
    WaypointRecord r;
    r.latitude = PackPosition(lat(random));
    r.longitude = PackPosition(lon(random));
    r.name = ("SPOT " + std::to_string(page) + std::string(20, ' ')).substr(0, 20);
    r.structureType = int16_t(page % 10);
    book.pages.push_back({page, r});
  }
  return book;
}

void ChartOfAFullBook(benchmark::State& state) {
  static const ChartBook book = FullBook();
  const auto format = ChartFormat(state.range(0));
  std::string warning;
  size_t size = 0;
  for (auto _ : state) {
    auto chart = BuildChart(book, {}, warning);
    auto bytes = chart ? DrawChart(*chart, format) : Unexpect(chart.error());
    if (!bytes) {
      state.SkipWithError(bytes.error().reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(bytes->data());
    size = bytes->size();
  }
  state.counters["file_MB"] = double(size) / 1e6;
}
BENCHMARK(ChartOfAFullBook)
    ->ArgName("pdf0_svg1_png2")
    ->Arg(int(ChartFormat::kPdf))
    ->Arg(int(ChartFormat::kSvg))
    ->Arg(int(ChartFormat::kPng))
    ->Unit(benchmark::kMillisecond);

// The layout alone: reading positions, the TD samples and the contour tracing.
void ChartLayoutOfAFullBook(benchmark::State& state) {
  static const ChartBook book = FullBook();
  std::string warning;
  for (auto _ : state) {
    auto chart = BuildChart(book, {}, warning);
    benchmark::DoNotOptimize(chart->contours.data());
  }
}
BENCHMARK(ChartLayoutOfAFullBook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
