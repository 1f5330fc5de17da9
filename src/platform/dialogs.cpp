#include "platform/dialogs.h"

namespace ohm {

namespace {

Dialogs headless_dialogs() {
  Dialogs d;
  d.message = [](const std::string&, const std::string&, MessageIcon) {};
  d.question = [](const std::string&, const std::string&) { return false; };
  d.choose_file = [](const FileDialogRequest&) { return std::optional<std::filesystem::path>(); };
  return d;
}

}  // namespace

Dialogs& dialogs() {
  static Dialogs current = headless_dialogs();
  return current;
}

void install_dialogs(Dialogs replacement) { dialogs() = std::move(replacement); }

void show_message(const std::string& text, const std::string& title, MessageIcon icon) {
  dialogs().message(text, title, icon);
}

bool ask_question(const std::string& text, const std::string& title) {
  return dialogs().question(text, title);
}

std::optional<std::filesystem::path> choose_file(const FileDialogRequest& request) {
  return dialogs().choose_file(request);
}

std::filesystem::path with_default_extension(std::filesystem::path chosen, const std::string& extension) {
  if (!extension.empty() && !chosen.has_extension()) chosen += "." + extension;
  return chosen;
}

ScriptedDialogs::ScriptedDialogs() : previous_(dialogs()) {
  Dialogs d;
  d.message = [this](const std::string& text, const std::string& title, MessageIcon icon) {
    messages.push_back({text, title, icon});
  };
  d.question = [this](const std::string& text, const std::string& title) {
    questions.push_back({text, title});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  };
  d.choose_file = [this](const FileDialogRequest& request) {
    file_requests.push_back(request);
    if (files.empty()) return std::optional<std::filesystem::path>();
    auto answer = files.front();
    files.pop_front();
    return answer;
  };
  install_dialogs(std::move(d));
}

ScriptedDialogs::~ScriptedDialogs() { install_dialogs(std::move(previous_)); }

}  // namespace ohm
