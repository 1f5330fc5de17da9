// The layout table files, embedded unconverted (UTF-8) at build time.
#pragma once
#include <string_view>
#include <vector>

namespace ohm {

struct LayoutTableFile {
  std::string_view name;
  std::string_view text;
};

const std::vector<LayoutTableFile>& layout_table_files();

}  // namespace ohm
