// The asset generator: draws every picture of the identifier table, encodes
// it in its declared format, and writes one blob of all assets (pictures, the
// bell's wave, the help document) with a C++ index into the build folder.
//
//   ohm_asset_gen <output dir> <help document .chm> [--export <dir>]
//
// --export also writes every picture as its own file, for the help pages and
// for looking at them.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "encode.h"
#include "pictures.h"

namespace {

using namespace ohm;

// Reads the whole file in binary mode; a missing or unreadable file throws with its path, which
// main reports before exiting with 1.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& data) {
  // Any existing file is truncated; the stream is checked after the write, so both open and write
  // failures throw.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// File extension for exported pictures; the final return only serves a Format value outside the
// listed cases.
const char* extension(assets::Format f) {
  switch (f) {
    case assets::Format::gif: return "gif";
    case assets::Format::bmp: return "bmp";
    case assets::Format::jpeg: return "jpg";
    case assets::Format::cursor: return "cur";
  }
  return "bin";
}

// Pictures drawn opaquely over another picture share one palette with it, so
// that the upper picture repeats the lower one's pixels exactly.
void share_palettes(std::vector<QImage>& images) {
  using assets::Set;
  // Pictures first..last, inclusive, of one set.
  struct Member {
    Set set;
    int first, last;
  };
  // Each inner list is one group quantised together; the first group holds 1 + 20 + 10 = 31
  // pictures.
  const std::vector<std::vector<Member>> groups = {
      {{Set::component, 34, 34}, {Set::multimeter_selector, 1, 20}, {Set::multimeter_screw, 1, 10}},
      {{Set::component, 20, 24}, {Set::zero_screw, 1, 10}},
      {{Set::multimeter_face, 1, 1}, {Set::multimeter_window_selector, 1, 20}, {Set::multimeter_window_screw, 1, 10}},
  };
  for (const auto& group : groups) {
    std::vector<const QImage*> members;
    for (const Member& m : group)
      for (int i = m.first; i <= m.last; ++i) members.push_back(&images[assets::picture_id(m.set, i)]);
    // The shared palette has at most 256 colours, so encode_gif later rebuilds it exactly and the
    // group's common pixels stay identical.
    gen::Palette palette = gen::build_palette(members);
    for (const Member& m : group)
      for (int i = m.first; i <= m.last; ++i) {
        QImage& im = images[assets::picture_id(m.set, i)];
        im = gen::map_to_palette(im, palette);
      }
  }
}

// Every value gets a comma, the last one too (legal in a C++ initializer), and a line break
// follows every 20th value.
std::string int_list(const std::vector<int>& values) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    s += std::to_string(values[i]);
    s += (i % 20 == 19) ? ",\n    " : ", ";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output dir> <help.chm> [--export <dir>]\n", argv[0]);
    return 2;
  }
  try {
    const std::string out_dir = argv[1];
    const std::string chm_path = argv[2];
    std::string export_dir;
    // --export counts only as the third argument followed by a directory; other extra arguments
    // are ignored.
    if (argc >= 5 && std::string(argv[3]) == "--export") export_dir = argv[4];
    // Created before any drawing, since QFont and text painting need a QGuiApplication.
    QGuiApplication app(argc, argv);

    // Slot 0 stays empty so picture ids, which start at 1, index the vector directly.
    std::vector<QImage> images(assets::picture_count + 1);
    for (int id = 1; id <= assets::picture_count; ++id) {
      const assets::PictureInfo& info = assets::picture_info(id);
      images[id] = gen::draw_picture(info);
      // A drawer that returns the wrong size stops the run, naming the set and index.
      if (images[id].width() != info.width || images[id].height() != info.height)
        throw std::runtime_error(std::string("wrong size: ") + std::string(assets::set_name(info.set)) + " " +
                                 std::to_string(info.index));
    }
    // Runs after every picture is drawn and before any is encoded, so each encoder sees the shared
    // colours.
    share_palettes(images);

    std::string blob;
    std::string index = "    ";
    // Pads the blob with zeros to a multiple of 8 before each item and returns its offset and size
    // as text: at blob size 13, a 100-byte item gets "16, 100".
    auto append = [&blob](const std::string& data) {
      while (blob.size() % 8) blob.push_back('\0');
      size_t offset = blob.size();
      blob += data;
      return std::to_string(offset) + ", " + std::to_string(data.size());
    };
    if (!export_dir.empty()) QDir().mkpath(QString::fromStdString(export_dir));
    for (int id = 1; id <= assets::picture_count; ++id) {
      const assets::PictureInfo& info = assets::picture_info(id);
      std::string bytes;
      switch (info.format) {
        case assets::Format::gif: bytes = gen::encode_gif(images[id]); break;
        case assets::Format::bmp: bytes = gen::encode_bmp(images[id]); break;
        case assets::Format::jpeg: bytes = gen::encode_jpeg(images[id], 92); break;
        case assets::Format::cursor:
          // Cursor 1 takes the paint brush hot spot; every other cursor index takes the eraser's.
          bytes = gen::encode_cursor(images[id], info.index == 1 ? QPoint(assets::paint_brush_hot_spot.x, assets::paint_brush_hot_spot.y)
                                                                 : QPoint(assets::eraser_hot_spot.x, assets::eraser_hot_spot.y));
          break;
      }
      // One {offset, size} entry per picture in id order, so the generated pictures[id - 1] finds
      // picture id.
      index += '{';
      index += append(bytes);
      index += "},\n    ";
      if (!export_dir.empty())
        write_file(export_dir + "/" + std::string(assets::set_name(info.set)) + "_" + std::to_string(info.index) + "." +
                       extension(info.format),
                   bytes);
    }
    // One rate serves both the sample generator and the wave header.
    const std::string wav = gen::encode_wav(gen::bell_samples(22050), 22050);
    const std::string wav_span = append(wav);
    const std::string chm = read_file(chm_path);
    const std::string chm_span = append(chm);
    // fromRawData wraps chm without copying; chm lives on past the hash call.
    const QByteArray md5 =
        QCryptographicHash::hash(QByteArray::fromRawData(chm.data(), static_cast<int>(chm.size())), QCryptographicHash::Md5)
            .toHex();
    if (!export_dir.empty()) write_file(export_dir + "/bell.wav", wav);

    const std::string blob_path = out_dir + "/ohm_assets.bin";
    write_file(blob_path, blob);
    std::string cpp;
    cpp += "// Generated by ohm_asset_gen: the index of the embedded assets.\n";
    cpp += "#include \"assets/assets.h\"\n\n";
    // GNU assembler directives embed the blob: .incbin reads the file at the path written here, so
    // that path must still resolve when the generated source is assembled. .byte 0 adds one byte
    // after the blob. The 16-byte .balign and the 8-byte padding keep every item 8-byte aligned.
    cpp += "__asm__(\".section .rodata\\n.balign 16\\n.global ohm_assets_blob\\n.type ohm_assets_blob, @object\\n"
           "ohm_assets_blob:\\n.incbin \\\"";
    cpp += blob_path;
    cpp += "\\\"\\n.byte 0\\n.previous\\n\");\n";
    cpp += "extern \"C\" const char ohm_assets_blob[];\n\n";
    cpp += "namespace ohm::assets {\nnamespace {\nstruct Span {\n  unsigned long offset, size;\n};\n";
    cpp += "constexpr Span pictures[] = {\n" + index + "};\n";
    cpp += "constexpr Span wave{" + wav_span + "};\n";
    cpp += "constexpr Span help{" + chm_span + "};\n";
    cpp += "constexpr char help_md5[] = \"" + md5.toStdString() + "\";\n";
    cpp += "constexpr int table_a[] = {\n    " + int_list(gen::lead_table_a()) + "};\n";
    cpp += "constexpr int table_b[] = {\n    " + int_list(gen::lead_table_b()) + "};\n";
    cpp += "std::string_view bytes(Span s) { return {ohm_assets_blob + s.offset, s.size}; }\n";
    cpp += "}  // namespace\n\n";
    // An id out of range gives an empty view instead of an entry past the table.
    cpp += "std::string_view picture_bytes(int id) {\n"
           "  if (id < 1 || id > picture_count) return {};\n"
           "  return bytes(pictures[id - 1]);\n}\n";
    cpp += "std::span<const int> multimeter_table_a() { return table_a; }\n";
    cpp += "std::span<const int> multimeter_table_b() { return table_b; }\n";
    cpp += "std::string_view bell_sound() { return bytes(wave); }\n";
    cpp += "std::string_view help_document() { return bytes(help); }\n";
    cpp += "std::string_view help_document_md5() { return help_md5; }\n";
    cpp += "}  // namespace ohm::assets\n";
    write_file(out_dir + "/ohm_assets_data.cpp", cpp);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ohm_asset_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
