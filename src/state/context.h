// What every command receives: the single shared records and the platform services.
#pragma once

#include "loran/loran.h"
#include "platform/dos.h"
#include "platform/ui.h"
#include "state/book_records.h"
#include "state/book_session.h"
#include "state/colour_scheme.h"
#include "state/config_record.h"

namespace qf {

struct Context {
  ConfigRecord& config;
  ColourScheme& colours;
  BookBuffers& book;
  TripletGeometry& triplet;
  Ui& ui;
  Dos& dos;

  // The part of the context that the book operations use.
  BookSession session() const { return {config, book, triplet, dos}; }
  operator BookSession() const { return session(); }  // NOLINT: a Book opens from a context
};

}  // namespace qf
