// The commands of the Files menu that exchange books with other programs' files.
#pragma once

namespace qf {

struct Context;

void ImportTds(Context& ctx);  // Files: Import TDs

}  // namespace qf
