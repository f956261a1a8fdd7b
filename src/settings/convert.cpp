// Placeholder until the conversion of old data files is built.
#include "settings/commands.h"

namespace qf {

void ConvertOldFiles(Context&) {}

}  // namespace qf
