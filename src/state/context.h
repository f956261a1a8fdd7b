// What every command receives: the single shared records and the platform services.
#pragma once

#include "loran/loran.h"
#include "platform/dos.h"
#include "platform/ui.h"
#include "state/book_records.h"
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
};

}  // namespace qf
