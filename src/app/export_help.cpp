// Picture export and the help document: two services that end in the
// desktop's viewer.
#include <QBuffer>

#include "app/help_file.h"
#include "app/program.h"
#include "app/shell.h"
#include "assets/assets.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace ohm {

namespace {

constexpr const char* picture_filter =
    "图片文件(*.BMP)|*.BMP|支持的图象文件(JPG,BMP,GIF)|*.jpg;*.bmp;*.gif|所有文件(*.*)|*.*";

std::string bmp_bytes(const Canvas& canvas) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  canvas.image().save(&buffer, "BMP");
  return std::string(data.constData(), static_cast<size_t>(data.size()));
}

}  // namespace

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
  const std::string bytes = bmp_bytes(canvas);
  if (bytes.empty() || !write_whole_file(path, bytes)) {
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
