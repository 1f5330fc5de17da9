/*
 * Builds, on first call only, the list of embedded layout table files, taking each entry's name
 * and bytes from the generated array up to the entry with a null name.
 */
#include "diagram/drawer/layouts/layout_table_files.h"

#include "diagram/table_rows.h"

namespace ohm {

extern const EmbeddedTable embedded_layout_tables[];  // generated from the table files

const std::vector<LayoutTableFile>& layout_table_files() {
  static const std::vector<LayoutTableFile> files = [] {
    std::vector<LayoutTableFile> out;
    for (const EmbeddedTable* t = embedded_layout_tables; t->name != nullptr; ++t) out.push_back({t->name, t->bytes});
    return out;
  }();
  return files;
}

}  // namespace ohm
