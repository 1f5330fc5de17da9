// Message boxes, questions and file dialogs go through this one interface, so
// that every handler runs unchanged under a person (the window toolkit's
// implementation, installed by the program at start-up) or under a test
// (ScriptedDialogs).
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ohm {

enum class MessageIcon { none, information, question, warning };

struct FileDialogRequest {
  bool save = false;
  std::string title;              // GBK, e.g. "保存实验文件："
  std::string filter;             // GBK, "description|pattern", e.g. "电路实验文件(*.aie)|*.aie"
  std::string default_extension;  // without the dot, e.g. "aie"
  // Where the dialog starts; choose_file fills it in (dialog_start_folder).
  std::filesystem::path folder;
};

struct Dialogs {
  // Shows text under title with one OK button.
  std::function<void(const std::string& text, const std::string& title, MessageIcon icon)> message;
  // Asks a yes/no question; true for yes.
  std::function<bool(const std::string& text, const std::string& title)> question;
  // A chosen file, or nothing when the dialog was cancelled.
  std::function<std::optional<std::filesystem::path>(const FileDialogRequest& request)> choose_file;
};

// The dialogs in use. Until the program installs its own, a headless set
// that answers "no" and "cancel" and shows nothing.
Dialogs& dialogs();
void install_dialogs(Dialogs replacement);

void show_message(const std::string& text, const std::string& title,
                  MessageIcon icon = MessageIcon::information);
bool ask_question(const std::string& text, const std::string& title);
// Asks for a file, the dialog starting in dialog_start_folder(); a chosen
// file's folder becomes the start folder of every later file dialog.
std::optional<std::filesystem::path> choose_file(const FileDialogRequest& request);

// Where the file dialogs start: the folder of the document last opened or
// saved, else the folder the user started the program from (the start
// script's caller, named in caller_folder_variable; without it the current
// folder), else the home folder. Only existing folders count. Lab, board and
// picture dialogs share it; it lasts for this run only.
std::filesystem::path dialog_start_folder();
// A document was opened or saved in `folder`; empty forgets it.
void set_document_folder(const std::filesystem::path& folder);
inline constexpr const char* caller_folder_variable = "OHMVELD_CALLER_DIR";

// Appends the default extension when the chosen name has no dot at all; a
// name ending in a separator, "." or ".." names a folder and is left as it
// is.
std::filesystem::path with_default_extension(std::filesystem::path chosen, const std::string& extension);

// A test's stand-in: records what was shown and answers from queues (an
// empty queue answers "no" or "cancel"). Installs itself while it lives.
struct ScriptedDialogs {
  struct Shown {
    std::string text, title;
    MessageIcon icon = MessageIcon::none;  // messages only
  };
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  std::vector<FileDialogRequest> file_requests;
  std::deque<bool> answers;
  std::deque<std::optional<std::filesystem::path>> files;

  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

 private:
  Dialogs previous_;
};

}  // namespace ohm
