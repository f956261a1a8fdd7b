// What the book operations work on: the records they read and write, the triplet geometry they
// set up, and the DOS services. No screen: the command line opens books with one of these.
#pragma once

#include "loran/loran.h"
#include "platform/dos.h"
#include "state/book_records.h"
#include "state/config_record.h"

namespace qf {

struct BookSession {
  ConfigRecord& config;
  BookBuffers& book;
  TripletGeometry& triplet;
  Dos& dos;
};

}  // namespace qf
