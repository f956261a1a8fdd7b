// quillfin restore: the pages deleted from a book, listed newest first, and one put back.
#include <cstdio>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/subcommands.h"
#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/deleted_pages.h"

namespace qf::cli {
namespace {

struct RestoreArgs {
  std::string book;
  int number = 0;  // 0: list them
};

int RunRestore(const RestoreArgs& a) {
  auto opened = BookOnPath::Open(a.book, a.number > 0 ? Book::Access::kWrite : Book::Access::kRead);
  if (!opened) {
    std::fprintf(stderr, "quillfin restore: %s\n", opened.error().reason.c_str());
    return kExitFailure;
  }
  BookOnPath& book = **opened;
  std::vector<DeletedPage> kept;
  if (BookError e = ReadDeletedPages(book.session(), kept); !e.ok()) {
    std::fprintf(stderr, "quillfin restore: %s\n", book.Explain(e).c_str());
    return kExitFailure;
  }
  if (a.number == 0) {
    if (kept.empty()) std::printf("no deleted pages are kept for %s\n", a.book.c_str());
    for (size_t n = 0; n < kept.size(); ++n) {
      const WaypointRecord& p = kept[n].page;
      std::printf("%3zu  %-20s %10s %10s%s\n", n + 1, Cp437ToUtf8(p.name).c_str(),
                  TwoDecimals(p.td1).c_str(), TwoDecimals(p.td2).c_str(),
                  TrimText(kept[n].notes).empty() ? "" : "  notes");
    }
    return kExitOk;
  }
  if (a.number > int(kept.size())) {
    std::fprintf(stderr, "quillfin restore: %s keeps %s; there is no number %d\n", a.book.c_str(),
                 kept.empty() ? "no deleted pages"
                              : Counted(long(kept.size()), "deleted page", "deleted pages").c_str(),
                 a.number);
    return kExitFailure;
  }
  const DeletedPage& chosen = kept[size_t(a.number - 1)];
  int page = 0;
  BookError e = RestoreDeletedPage(book.session(), book.book(), chosen, page);
  if (e.ok()) e = book.book().Close();
  if (!e.ok()) {
    std::fprintf(stderr, "quillfin restore: %s\n", book.Explain(e).c_str());
    return kExitFailure;
  }
  std::printf("%s is back in %s as page %d\n", Cp437ToUtf8(TrimText(chosen.page.name)).c_str(),
              a.book.c_str(), page);
  return kExitOk;
}

}  // namespace

void AddRestore(CLI::App& parent, int& status) {
  auto args = std::make_shared<RestoreArgs>();
  CLI::App* cmd = parent.add_subcommand(
      "restore",
      "List the pages deleted from a book, newest first, or put one back as its last page.");
  AddBookArgument(*cmd, args->book);
  cmd->add_option("NUMBER", args->number,
                  "The number of a deleted page as the list gives it (1 is the newest); "
                  "without it the list is printed")
      ->check(NumberBetween(1, 32767, true));
  SetFooter(*cmd, "", "quillfin restore QF50BOOK.DEM 1");
  cmd->callback([args, &status] { status = RunRestore(*args); });
}

}  // namespace qf::cli
