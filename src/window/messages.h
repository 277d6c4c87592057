#pragma once
// What the window tells and asks the user: the kind of a message, which each window
// toolkit shows with its own icon.

namespace qm::window {

enum class MessageKind {
  Information,  // a run ended, About
  Warning,      // something was left undone, a question whose Yes may lose a file
  Error,        // a command failed
  Question,     // an ordinary Yes/No question
};

}  // namespace qm::window
