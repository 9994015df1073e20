// A text handed out by the value memory, held for the length of a scope and given back when
// the holder goes. The empty text (null) and the program's constants may be held too: giving
// them back does nothing.
#pragma once

#include "runtime/values/value_memory.h"

namespace pelmora {

class OwnedText {
 public:
  explicit OwnedText(ValueMemory& memory, char* text = nullptr) : memory_(memory), text_(text) {}
  ~OwnedText() { memory_.FreeValue(text_); }

  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;

  // Takes a text into a holder declared before it was made, which lets the declarations set
  // the order in which texts go back (the reverse of the declarations). A text held already
  // goes back first.
  void Hold(char* text) {
    memory_.FreeValue(text_);
    text_ = text;
  }

  // Null for the empty text.
  const char* Get() const { return text_; }

 private:
  ValueMemory& memory_;
  char* text_;
};

}  // namespace pelmora
