// JPEG decoding through libjpeg. libjpeg reports a fatal error by calling a
// handler that must not return; ours jumps back to the decoder, so damaged
// data gives a null image instead of ending the program.
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "platform/qt/picture.h"

namespace ohm {

namespace {

struct ErrorHandler {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer is ours too
  std::jmp_buf jump;
  bool warned;
};

[[noreturn]] void on_fatal_error(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorHandler*>(info->err)->jump, 1);
}

// Warnings mean damaged data that libjpeg would paper over (a truncated
// picture comes out grey at the bottom); we refuse such pictures.
void on_message(j_common_ptr info, int level) {
  if (level < 0) reinterpret_cast<ErrorHandler*>(info->err)->warned = true;
}

void stay_quiet(j_common_ptr) {}

// Everything with a destructor lives here, outside the frame that jumps.
struct Decoding {
  jpeg_decompress_struct info{};
  ErrorHandler error{};
  QImage image;
};

bool run_decoder(Decoding* d, const unsigned char* data, unsigned long size) {
  if (setjmp(d->error.jump)) return false;
  jpeg_create_decompress(&d->info);
  jpeg_mem_src(&d->info, data, size);
  jpeg_read_header(&d->info, TRUE);
  if (d->info.num_components != 1 && d->info.num_components != 3) return false;  // CMYK and such
  // Decoded straight into QImage's own layout: 0xFFRRGGBB words.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  d->info.out_color_space = JCS_EXT_BGRA;
#else
  d->info.out_color_space = JCS_EXT_ARGB;
#endif
  jpeg_start_decompress(&d->info);
  if (d->info.output_components != 4) return false;
  d->image = QImage(static_cast<int>(d->info.output_width), static_cast<int>(d->info.output_height),
                    QImage::Format_RGB32);
  if (d->image.isNull()) return false;
  while (d->info.output_scanline < d->info.output_height) {
    JSAMPROW row = d->image.scanLine(static_cast<int>(d->info.output_scanline));
    jpeg_read_scanlines(&d->info, &row, 1);
  }
  jpeg_finish_decompress(&d->info);
  return !d->error.warned;
}

}  // namespace

QImage decode_jpeg(std::string_view data) {
  auto d = std::make_unique<Decoding>();
  d->info.err = jpeg_std_error(&d->error.manager);
  d->error.manager.error_exit = on_fatal_error;
  d->error.manager.emit_message = on_message;
  d->error.manager.output_message = stay_quiet;
  const bool ok = run_decoder(d.get(), reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<unsigned long>(data.size()));
  jpeg_destroy_decompress(&d->info);
  if (!ok) return {};
  return std::move(d->image);
}

}  // namespace ohm
