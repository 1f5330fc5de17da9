#include "model/circuit_files.h"

#include "model/document_text.h"
#include "model/envelope.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace ohm {

namespace fs = std::filesystem;

namespace {

struct FileKind {
  const char* filter;
  const char* extension;
  const char* open_title;
  const char* save_title;
};

const FileKind* file_kind(int document) {
  static const FileKind experiment{"电路实验文件(*.aie)|*.aie", "aie", "打开实验文件：", "保存实验文件："};
  static const FileKind drawing{"电路手绘文件(*.aip)|*.aip", "aip", "打开手绘文件：", "保存手绘文件："};
  if (document == lab_document) return &experiment;
  if (document == board_document) return &drawing;
  return nullptr;
}

std::optional<fs::path> ask_for_file(const FileKind& kind, bool save) {
  FileDialogRequest request;
  request.save = save;
  request.title = save ? kind.save_title : kind.open_title;
  request.filter = kind.filter;
  request.default_extension = kind.extension;
  return choose_file(request);
}

void report_file_problem(const char* what, const fs::path& path) {
  show_message(what + utf8_to_gbk(path.string()), "提示");
}

}  // namespace

std::optional<std::string> read_document_file(const fs::path& path) {
  // The first block says how long the file must be: a large file of anything
  // else is turned away on its first 8 bytes instead of being read and
  // deciphered whole. A file with nothing to read passes for the empty
  // document below.
  const HeadCheck envelope_head{envelope_head_size, [](std::string_view head, std::uint64_t size) {
                                  return head.empty() || envelope_head_fits(head, size, file_password);
                                }};
  const std::optional<std::string> bytes = read_whole_file(path, largest_document_bytes, envelope_head);
  if (!bytes) return std::nullopt;
  // An empty lab is saved as a file of no bytes.
  if (bytes->empty()) return std::string();
  std::string text = envelope_decrypt(*bytes, file_password);
  if (text.empty()) return std::nullopt;
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

FileResult save_circuit_file(const CircuitDocument& doc, int document) {
  const FileKind* kind = file_kind(document);
  if (!kind) return FileResult::cancelled;
  const std::optional<fs::path> chosen = ask_for_file(*kind, true);
  if (!chosen) return FileResult::cancelled;
  const fs::path path = with_default_extension(*chosen, kind->extension);

  const std::string text = serialise_circuit_text(doc, document);
  const std::string envelope = envelope_encrypt(text, file_password);
  const bool fits = text.empty() || !envelope.empty();
  if (!fits || !write_whole_file(path, envelope)) {
    report_file_problem("无法保存文件：", path);
    return FileResult::failed;
  }
  return FileResult::done;
}

OpenOutcome open_circuit_file(CircuitDocument& doc, int document) {
  const FileKind* kind = file_kind(document);
  if (!kind) return {};
  const std::optional<fs::path> chosen = ask_for_file(*kind, false);
  if (!chosen) return {};
  // A name typed without its extension means the file with the default one.
  fs::path path = *chosen;
  std::error_code ec;
  if (!fs::exists(path, ec)) path = with_default_extension(path, kind->extension);
  return load_circuit_file(path, doc, document);
}

OpenOutcome load_circuit_file(const fs::path& path, CircuitDocument& doc, int document) {
  if (!file_kind(document)) return {FileResult::failed};
  const std::optional<std::string> text = read_document_file(path);
  if (!text) {
    report_file_problem("无法打开文件：", path);
    return {FileResult::failed};
  }
  CircuitDocument loaded;
  const ParseReport report = parse_circuit_text(*text, document, loaded);
  if (report.refused) return {FileResult::failed};
  doc = std::move(loaded);
  return {FileResult::done, report.manual_zeroing_found};
}

}  // namespace ohm
