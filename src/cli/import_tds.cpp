// quillfin import-tds: a list of TDs typed into a spreadsheet or a text file becomes pages of a
// book, all at once or not at all.
#include <iostream>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/page_duplicates.h"
#include "exchange/td_list.h"
#include "exchange/td_shorthand.h"
#include "platform/cp437.h"
#include "platform/host_file.h"
#include "platform/text.h"
#include "state/book_file.h"

namespace qf::cli {
namespace {

constexpr char kPrefix[] = "quillfin import-tds: ";

struct Options {
  std::string list, book;
  std::string newTriplet;  // make the book, of this triplet
  std::string leading;     // 9960W=14,9960X=25
  bool dryRun = false;
  bool allowTwice = false;
};

void Say(std::ostream& out, std::string_view cp437) {
  out << Cp437ToUtf8(cp437) << "\n";
}

// The preview on standard output, the refused rows on standard error.
void PrintList(const std::string& file, const TdList& list) {
  for (const std::string& note : list.notes) Say(std::cout, note);
  if (!list.rows.empty()) {
    Say(std::cout, PreviewHeading());
    bool repaired = false;
    for (const TdListRow& row : list.rows) {
      Say(std::cout, PreviewLine(row));
      repaired = repaired || row.td[0].repaired || row.td[1].repaired;
    }
    if (repaired) std::cout << "(* repaired: shorthand completed, blanks or commas settled)\n";
  }
  for (const TdListRow& row : list.twice)
    std::cout << "line " << row.line << ": " << Cp437ToUtf8(TrimText(row.page.name))
              << " is in the book already, with the same TDs\n";
  bool open = false;
  for (const TdListRefusal& r : list.refused) {
    std::cerr << kPrefix << file << ", line " << r.line << ": " << Cp437ToUtf8(r.reason) << "\n";
    open = open || r.reason.find(" could be ") != std::string::npos;
  }
  if (open)
    std::cerr << kPrefix
              << "--leading gives the first digits of shorthand that the list leaves open (as in "
                 "--leading 9960W=14,9960X=25)\n";
}

int ImportTds(const Options& o) {
  Expected<std::string> text = ReadWholeFile(o.list);
  if (!text) {
    std::cerr << kPrefix << o.list << " cannot be read: " << text.error().reason << "\n";
    return kExitFailure;
  }
  const bool make = !o.newTriplet.empty();
  // The notes file is left alone: imported pages have no notes.
  auto opened =
      make ? BookOnPath::ForNew(o.book)
           : BookOnPath::Open(o.book, o.dryRun ? Book::Access::kRead : Book::Access::kWrite,
                              Book::Notes::kNo);
  if (!opened) {
    // Only a book that is there already calls for the import without --new.
    const std::string& error = opened.error().reason;
    const bool there = make && error.ends_with(" exists already");
    std::cerr << kPrefix << error << (there ? ": leave out --new to import into it\n" : "\n");
    return kExitFailure;
  }
  BookOnPath* target = opened->get();
  const BookSession& session = target->session();
  Book& book = target->book();
  ConfigRecord& config = session.config;
  if (make) {
    if (auto set = SetUpTypedTriplet(o.newTriplet, session.triplet); !set) {
      std::cerr << kPrefix << set.error().reason << "\n";
      return kExitUsage;
    }
    const std::string code = TypedTripletCode(o.newTriplet);
    config.gri = code.substr(0, 4);
    config.secondary1 = code.substr(4, 1);
    config.secondary2 = code.substr(5, 1);
    config.correctionHundredths = 0;
    const std::string date = session.dos.Date();  // MM-DD-YYYY
    config.lastStartDate = date.substr(0, 6) + date.substr(date.size() - 2);
  }

  TdListOptions listOptions;
  if (Expected<void> read = ReadLeadingDigits(o.leading, config, listOptions); !read) {
    std::cerr << kPrefix << "--leading: " << read.error().reason << "\n";
    return kExitUsage;
  }
  TdList list = ReadTdList(*text, config, session.triplet, {}, listOptions);
  if (!list.error.empty()) {
    std::cerr << kPrefix << o.list << ": " << Cp437ToUtf8(list.error) << "\n";
    return kExitFailure;
  }
  // A new book has no pages yet to hold a row twice.
  if (!make && !o.allowTwice) {
    if (BookError e = SetAsideRowsThereAlready(book, list); !e.ok()) {
      std::cerr << kPrefix << target->Explain(e) << "\n";
      return kExitFailure;
    }
  }
  PrintList(o.list, list);
  if (std::string full = NoRoomFor(list, make ? kMaxRecord - 1 : book.roomForPages());
      !full.empty()) {
    std::cerr << kPrefix << full << " Nothing was imported; the book is unchanged.\n";
    return kExitFailure;
  }

  const size_t count = list.rows.size();
  const std::string tally = std::to_string(count) + (count == 1 ? " row" : " rows");
  std::string refused =
      list.refused.empty() ? "" : ", " + std::to_string(list.refused.size()) + " refused";
  if (!list.twice.empty())
    refused += ", " + std::to_string(list.twice.size()) +
               " in the book already (--allow-duplicates takes them)";
  if (o.dryRun) {
    std::cout << tally << " would be imported into " << o.book << refused
              << " (dry run: nothing written).\n";
  } else if (count > 0) {
    std::vector<WaypointRecord> pages;
    for (const TdListRow& row : list.rows) pages.push_back(row.page);
    BookError e = make ? CreateBook(session, pages) : book.AppendPages(pages);
    if (e.ok()) e = make ? book.OpenBook(Book::Access::kRead) : book.Close();
    if (!e.ok()) {
      book.Close();
      const std::string why = target->Explain(e);
      std::cerr << kPrefix << why << " Nothing was imported; "
                << (make ? "no book was made.\n" : "the book is as it was.\n");
      return kExitFailure;
    }
    // Another program may have added pages meanwhile: these follow them.
    const int first = book.pageCount() - static_cast<int>(count) + 1;
    std::cout << tally << " imported into " << o.book << " as "
              << (count == 1 ? "page " + std::to_string(first)
                             : "pages " + std::to_string(first) + " to " +
                                   std::to_string(book.pageCount()))
              << refused << ".\n";
  } else if (!list.twice.empty() && list.refused.empty()) {
    std::cout << "Nothing new: the book holds every row of " << o.list << " already"
              << ".\n";
    return kExitOk;
  } else {
    std::cerr << kPrefix << "no row of " << o.list << " can be imported; the book is unchanged.\n";
  }
  return count > 0 && list.refused.empty() ? kExitOk : kExitFailure;
}

}  // namespace

void AddImportTds(CLI::App& parent, int& status) {
  auto options = std::make_shared<Options>();
  CLI::App* cmd = parent.add_subcommand(
      "import-tds", "Import a list of TDs from a spreadsheet or a text file into a book as pages.");
  SetFooter(*cmd,
            "The list: CSV with ',' ';' or tab between the cells, or text with blanks between "
            "the values; a name and TD1 and TD2 a line, with or without a header such as "
            "name,td1,td2 or Name;W;X. Shorthand is repaired and marked with *: digits left out "
            "are those of the other values of the column (or of --leading); rows that cannot be "
            "made whole are listed with their line and left out. The import writes all its "
            "pages or none. Status: 0 when every row was imported, 1 otherwise, 2 for a wrong "
            "call.",
            "quillfin import-tds notebook.csv QF50BOOK.DEM --dry-run");
  AddFileArgument(*cmd, options->list, "The list of TDs: CSV or text")->required();
  AddBookArgument(*cmd, options->book);
  cmd->add_flag("--dry-run", options->dryRun, "Show what would be imported; write nothing");
  cmd->add_flag("--allow-duplicates", options->allowTwice,
                "Import a row even when a page of the book has its name and TDs (to 0.01)");
  cmd->add_option("--new", options->newTriplet,
                  "Make the book, which must not exist, for this triplet (e.g. 9960WX, no "
                  "magnetic correction) with the imported pages")
      ->type_name("TRIPLET");
  cmd->add_option("--leading", options->leading,
                  "The first digits of the book's TDs, for shorthand that the list alone leaves "
                  "open (e.g. 9960W=14,9960X=25)")
      ->type_name("DIGITS");
  cmd->callback([options, &status] { status = ImportTds(*options); });
}

}  // namespace qf::cli
