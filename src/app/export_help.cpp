// Picture export and the help document: two services that end in the
// desktop's viewer.
#include <QGuiApplication>

#include "app/help_file.h"
#include "app/program.h"
#include "app/shell.h"
#include "assets/assets.h"
#include "base/call_hook.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/bmp_file.h"

namespace ohm {

namespace {

constexpr const char* picture_filter =
    "图片文件(*.BMP)|*.BMP|支持的图象文件(JPG,BMP,GIF)|*.jpg;*.bmp;*.gif|所有文件(*.*)|*.*";

std::function<void(size_t)>& picture_piece_watcher() {
  static std::function<void(size_t)> watcher;
  return watcher;
}

// The wait cursor while a large picture is written, which takes a moment;
// it goes again however the write ends, before anything is asked or told.
struct WaitCursor {
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The canvas as a BMP file, written while it is made: a picture near the
// pixel limit is some 200 MB of file, which must not be held in memory
// beside the canvas.
bool write_picture(const std::filesystem::path& path, const Canvas& canvas) {
  const WaitCursor wait;
  const QImage& image = canvas.image();
  return write_file_by_parts(path, [&](const WritePiece& put) {
    return write_bmp(image, [&](const char* data, size_t size) {
      call_hook(picture_piece_watcher(), size);
      return put(data, size);
    });
  });
}

}  // namespace

void set_picture_piece_watcher(std::function<void(size_t bytes)> watcher) {
  picture_piece_watcher() = std::move(watcher);
}

void save_canvas_picture(const Canvas& canvas) {
  FileDialogRequest request;
  request.save = true;
  request.title = "保存当前图片：";
  request.filter = picture_filter;
  request.default_extension = "BMP";
  const std::optional<std::filesystem::path> chosen = choose_file(request);
  if (!chosen) return;
  const std::filesystem::path path = with_default_extension(*chosen, request.default_extension);
  // BMP data whatever the name's extension says.
  if (!write_picture(path, canvas)) {
    show_message("图片保存失败：" + utf8_to_gbk(path.string()), "提示");
    return;
  }
  if (ask_question("成功保存图片，是否查看？", "")) open_with_desktop(path);
}

void open_help_file() {
  const std::vector<std::filesystem::path> folders = {program().program_dir, user_data_dir()};
  const std::optional<std::filesystem::path> path =
      ensure_help_file(folders, assets::help_file_name, assets::help_document(), assets::help_document_md5());
  if (!path) {
    show_message("帮助文件无法写出：" + std::string(assets::help_file_name), "提示");
    return;
  }
  open_with_desktop(*path);
}

}  // namespace ohm
